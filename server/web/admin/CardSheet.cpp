#include "web/admin/CardSheet.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace cards {

Qr qrRuns(const QString& text) {
    // Width and height 1: the writer answers with one pixel per module.
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                   .setMargin(0)
                                   .setEccLevel(2) // medium: a worn card still reads
                                   .encode(text.toStdString(), 1, 1);
    Qr q;
    q.side = m.width() + 2 * kQuiet;
    for (int y = 0; y < m.height(); ++y) {
        int x = 0;
        while (x < m.width()) {
            if (!m.get(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m.width() && m.get(x, y))
                ++x;
            q.runs.append({start + kQuiet, y + kQuiet, x - start});
        }
    }
    return q;
}

} // namespace cards

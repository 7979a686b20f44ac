#include "admin/Picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace picture {
namespace {
// Bytes a pixel takes in the bitmap the reader will hand back.
qint64 bytesPerPixel(QImage::Format f) {
    const int bits = QImage::toPixelFormat(f).bitsPerPixel();
    return bits > 0 ? (bits + 7) / 8 : 4;
}

QString tooManyPixels(QSize s) {
    return QStringLiteral(
               "The picture has too many pixels (%1 × %2). Use a photo of at most 50 megapixels or a PNG "
               "of at most 8 megapixels.\n圖片像素過多（%1 × %2）。請使用不多於五千萬像素的相片或不多於八百萬"
               "像素的 PNG 圖片。")
        .arg(s.width())
        .arg(s.height());
}

std::mutex decoding; // one bitmap at a time, whatever the number of uploads
} // namespace

std::variant<QByteArray, QString> normalise(const QByteArray& upload) {
    if (upload.isEmpty()) return QStringLiteral("Choose a picture file.\n請選擇圖片檔案。");
    if (upload.size() > kMaxUploadBytes) return QStringLiteral("The picture is larger than 12 MB.\n圖片大於 12 MB。");
    // The bytes say what the file is, whatever its name claims.
    const bool png = upload.startsWith("\x89PNG\r\n\x1a\n");
    const bool jpeg = upload.startsWith("\xFF\xD8\xFF");
    if (!png && !jpeg) return QStringLiteral("Only PNG and JPEG pictures can be used.\n只可使用 PNG 或 JPEG 圖片。");
    QBuffer buf;
    buf.setData(upload);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, png ? "png" : "jpeg");
    reader.setAutoTransform(true);
    // Only the header is read here: the sides it declares decide before any decoding.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("The picture's size cannot be read.\n無法讀取圖片尺寸。");
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPixels) return tooManyPixels(size);
    // The shop shows the picture covering its square, cropped to the middle (as the app draws
    // it), so only the middle square of the picture is ever read.
    const int side = std::min(size.width(), size.height());
    const QRect square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    if (png) {
        // The PNG decoder cannot scale while it reads: the whole bitmap must fit the budget.
        if (pixels * bytesPerPixel(reader.imageFormat()) > kMaxBitmapBytes) return tooManyPixels(size);
    } else {
        // The JPEG decoder crops and reads at 1/2, 1/4 or 1/8 on its way to this size.
        reader.setClipRect(square);
        if (side > kShownSide) reader.setScaledSize(QSize(kShownSide, kShownSide));
    }
    QImage shown;
    {
        const std::lock_guard<std::mutex> one(decoding);
        const QImage img = reader.read();
        if (img.isNull()) return QStringLiteral("The picture cannot be read.\n無法讀取圖片。");
        const int s = std::min(img.width(), img.height());
        QImage middle = img;
        if (img.width() != img.height()) {
            const int x = (img.width() - s) / 2, y = (img.height() - s) / 2;
            if (img.depth() >= 8) {
                // A view of the middle square on the decoded bits, not a copy of them.
                middle = QImage(img.constBits() + qsizetype(y) * img.bytesPerLine() + qsizetype(x) * (img.depth() / 8),
                                s, s, img.bytesPerLine(), img.format());
                middle.setColorTable(img.colorTable());
            } else {
                middle = img.copy(x, y, s, s);
            }
        }
        // Smooth scaling first makes a full-colour copy of a paletted, grey or straight-alpha
        // bitmap; a quick nearest-pixel step to four times the square keeps that copy small.
        if (s > 4 * kShownSide)
            middle = middle.scaled(4 * kShownSide, 4 * kShownSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        shown = middle.scaled(kShownSide, kShownSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray out;
    QBuffer o(&out);
    o.open(QIODevice::WriteOnly);
    if (!shown.convertToFormat(QImage::Format_ARGB32).save(&o, "PNG"))
        return QStringLiteral("The picture cannot be written.\n無法儲存圖片。");
    return out;
}

} // namespace picture

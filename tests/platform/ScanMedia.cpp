#include "ScanMedia.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QVideoFrameFormat>

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace scanmedia {

QImage codeImage(Kind kind, const QString& text, int width) {
    using ZXing::BarcodeFormat;
    const BarcodeFormat f = kind == Kind::QR        ? BarcodeFormat::QRCode
                            : kind == Kind::Code128 ? BarcodeFormat::Code128
                            : kind == Kind::Code93  ? BarcodeFormat::Code93
                            : kind == Kind::EAN13   ? BarcodeFormat::EAN13
                                                    : BarcodeFormat::Code39;
    const bool square = kind == Kind::QR;
    ZXing::MultiFormatWriter writer(f);
    writer.setMargin(square ? 4 : 20);
    if (square) writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix m = writer.encode(text.toStdWString(), square ? width : width, square ? width : width / 3);
    QImage img(m.width(), m.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < m.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < m.width(); ++x)
            line[x] = m.get(x, y) ? 0 : 255;
    }
    return img;
}

QImage blankFrame(unsigned seed) {
    return frame(QImage(), 0, seed);
}

QImage frame(const QImage& code, double degrees, unsigned seed) {
    QImage out(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    // A lit-from-one-side gradient with grain, like a corridor wall behind a card.
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int base = 90 + (x * 60) / 1920 + (y * 30) / 1080;
            const int n = int(rng.bounded(40)) - 20;
            line[x] = qRgb(std::clamp(base + n + 10, 0, 255), std::clamp(base + n, 0, 255),
                           std::clamp(base + n - 15, 0, 255));
        }
    }
    if (!code.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.translate(960, 540);
        p.rotate(degrees);
        // A white card edge round the code.
        const QRectF r(-code.width() / 2.0, -code.height() / 2.0, code.width(), code.height());
        p.fillRect(r.adjusted(-20, -20, 20, 20), QColor(245, 245, 240));
        p.drawImage(r, code);
    }
    return out;
}

QString clip(const QList<QImage>& frames, int fps, const QString& dir, const QString& name) {
    QDir d(dir);
    d.mkpath(name + QStringLiteral("_frames"));
    for (int i = 0; i < frames.size(); ++i)
        frames[i].save(d.filePath(QStringLiteral("%1_frames/%2.png").arg(name).arg(i, 3, 10, QLatin1Char('0'))));
    const QString out = d.filePath(name + QStringLiteral(".mp4"));
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), {"-y", "-loglevel", "error", "-framerate", QString::number(fps), "-i",
                                        d.filePath(name + QStringLiteral("_frames/%03d.png")), "-c:v", "libx264",
                                        "-preset", "ultrafast", "-pix_fmt", "yuv420p", out});
    if (!ff.waitForFinished(60000) || ff.exitCode() != 0) return {};
    return out;
}

QVideoFrame yuvFrame(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width() & ~1, h = rgb.height() & ~1;
    QVideoFrame f(QVideoFrameFormat(QSize(w, h), QVideoFrameFormat::Format_YUV420P));
    if (!f.map(QVideoFrame::WriteOnly)) return {};
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* Y = f.bits(0) + y * f.bytesPerLine(0);
        for (int x = 0; x < w; ++x)
            Y[x] = uchar((66 * qRed(src[x]) + 129 * qGreen(src[x]) + 25 * qBlue(src[x]) + 128) / 256 + 16);
    }
    for (int y = 0; y < h / 2; ++y) {
        std::fill_n(f.bits(1) + y * f.bytesPerLine(1), w / 2, uchar(128));
        std::fill_n(f.bits(2) + y * f.bytesPerLine(2), w / 2, uchar(128));
    }
    f.unmap();
    return f;
}

} // namespace scanmedia

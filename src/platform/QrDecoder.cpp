#include "QrDecoder.h"

#include <QImage>
#include <QVideoFrameFormat>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {
ZXing::DecodeHints hintsFor(QrDecoder::Formats formats) {
    ZXing::DecodeHints h;
    if (formats == QrDecoder::Formats::Scanning)
        h.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code93 |
                     ZXing::BarcodeFormat::Code39);
    // A live feed is read again every half second, so one quick pass per frame beats a
    // thorough one: the thorough pass costs about three times as long on an empty frame.
    h.setTryHarder(false);
    h.setTryRotate(true);
    h.setTryDownscale(true);
    h.setMaxNumberOfSymbols(1);
    return h;
}

std::optional<QString> read(const ZXing::ImageView& view, QrDecoder::Formats formats) {
    const ZXing::Result r = ZXing::ReadBarcode(view, hintsFor(formats));
    if (!r.isValid()) return std::nullopt;
    return QString::fromStdString(r.text());
}

// Packed RGB layouts, named by their byte order in memory, that the reader takes as they are.
std::optional<ZXing::ImageFormat> packedFormat(QVideoFrameFormat::PixelFormat f) {
    using P = QVideoFrameFormat;
    switch (f) {
    case P::Format_ARGB8888:
    case P::Format_ARGB8888_Premultiplied:
    case P::Format_XRGB8888:
        return ZXing::ImageFormat::XRGB;
    case P::Format_BGRA8888:
    case P::Format_BGRA8888_Premultiplied:
    case P::Format_BGRX8888:
        return ZXing::ImageFormat::BGRX;
    case P::Format_ABGR8888:
    case P::Format_XBGR8888:
        return ZXing::ImageFormat::XBGR;
    case P::Format_RGBA8888:
    case P::Format_RGBX8888:
        return ZXing::ImageFormat::RGBX;
    default:
        return std::nullopt;
    }
}

bool planarLuma(QVideoFrameFormat::PixelFormat f) {
    using P = QVideoFrameFormat;
    switch (f) {
    case P::Format_YUV420P:
    case P::Format_YUV422P:
    case P::Format_YV12:
    case P::Format_NV12:
    case P::Format_NV21:
    case P::Format_IMC1:
    case P::Format_IMC2:
    case P::Format_IMC3:
    case P::Format_IMC4:
    case P::Format_Y8:
        return true;
    default:
        return false;
    }
}
} // namespace

QrDecoder::QrDecoder(Formats formats, QObject* parent) : QObject(parent), formats_(formats) {
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("qr-decoder"));
    thread_.start();
}

QrDecoder::~QrDecoder() {
    thread_.quit();
    thread_.wait();
}

bool QrDecoder::decode(const QVideoFrame& frame) {
    if (busy_ || !frame.isValid()) return false;
    busy_ = true;
    const Formats formats = formats_;
    // The destructor waits for the worker, so `this` outlives any read in progress, and the
    // answer posted here is dropped by Qt if the decoder is destroyed before it is delivered.
    QMetaObject::invokeMethod(
        worker_,
        [this, frame, formats] {
            const std::optional<QString> text = readFrame(frame, formats);
            QMetaObject::invokeMethod(
                this, [this, text] { finished(text.value_or(QString()), text.has_value()); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void QrDecoder::finished(const QString& text, bool found) {
    busy_ = false;
    emit decoded(text, found);
}

std::optional<QString> QrDecoder::readLuma(const std::uint8_t* luma, int width, int height, int rowStride,
                                           Formats formats, int pixStride) {
    return read(ZXing::ImageView(luma, width, height, ZXing::ImageFormat::Lum, rowStride, pixStride), formats);
}

std::optional<QString> QrDecoder::readFrame(const QVideoFrame& input, Formats formats) {
    QVideoFrame frame(input);
    if (!frame.isValid() || !frame.map(QVideoFrame::ReadOnly)) return std::nullopt;
    const int w = frame.width(), h = frame.height();
    const QVideoFrameFormat::PixelFormat f = frame.pixelFormat();
    std::optional<QString> text;
    if (planarLuma(f)) {
        text = readLuma(frame.bits(0), w, h, frame.bytesPerLine(0), formats);
    } else if (f == QVideoFrameFormat::Format_UYVY || f == QVideoFrameFormat::Format_YUYV) {
        // Packed 4:2:2: every second byte is luma.
        const int first = f == QVideoFrameFormat::Format_UYVY ? 1 : 0;
        text = readLuma(frame.bits(0) + first, w, h, frame.bytesPerLine(0), formats, 2);
    } else if (const auto packed = packedFormat(f)) {
        text = read(ZXing::ImageView(frame.bits(0), w, h, *packed, frame.bytesPerLine(0)), formats);
    } else {
        frame.unmap();
        const QImage gray = frame.toImage().convertToFormat(QImage::Format_Grayscale8);
        if (gray.isNull()) return std::nullopt;
        return readLuma(gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()), formats);
    }
    frame.unmap();
    return text;
}

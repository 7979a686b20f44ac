#include "FramePicture.h"

#include <QVideoFrameFormat>

#include <algorithm>

namespace {
inline uchar clamp8(int v) {
    return uchar(std::clamp(v, 0, 255));
}

inline QRgb yuvToRgb(int y, int u, int v) {
    // BT.601 limited range, integer form.
    const int c = y - 16, d = u - 128, e = v - 128;
    return qRgb(clamp8((298 * c + 409 * e + 128) >> 8), clamp8((298 * c - 100 * d - 208 * e + 128) >> 8),
                clamp8((298 * c + 516 * d + 128) >> 8));
}

// Samples planar or semi-planar 4:2:0 frames every `step` pixels.
QImage sample420(const QVideoFrame& f, int step) {
    const auto pf = f.pixelFormat();
    const int w = f.width() / step, h = f.height() / step;
    QImage out(w, h, QImage::Format_RGB32);
    const uchar* Y = f.bits(0);
    const int ys = f.bytesPerLine(0);
    const bool semi = pf == QVideoFrameFormat::Format_NV12 || pf == QVideoFrameFormat::Format_NV21;
    const uchar* U = f.bits(1);
    const uchar* V = semi ? f.bits(1) : f.bits(2);
    const int us = f.bytesPerLine(1), vs = semi ? f.bytesPerLine(1) : f.bytesPerLine(2);
    if (pf == QVideoFrameFormat::Format_YV12) std::swap(U, V);
    const int uo = pf == QVideoFrameFormat::Format_NV21 ? 1 : 0, vo = semi ? 1 - uo : 0;
    for (int r = 0; r < h; ++r) {
        const int sy = r * step;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(r));
        for (int c = 0; c < w; ++c) {
            const int sx = c * step;
            const int cx = sx / 2, cy = sy / 2;
            const int u = semi ? U[cy * us + cx * 2 + uo] : U[cy * us + cx];
            const int v = semi ? V[cy * vs + cx * 2 + vo] : V[cy * vs + cx];
            line[c] = yuvToRgb(Y[sy * ys + sx], u, v);
        }
    }
    return out;
}
} // namespace

QImage framePicture(const QVideoFrame& input, int maxWidth) {
    QVideoFrame f(input);
    if (!f.isValid() || f.width() <= 0) return {};
    int step = 1;
    while (f.width() / step > maxWidth)
        step *= 2;
    const auto pf = f.pixelFormat();
    const bool is420 = pf == QVideoFrameFormat::Format_YUV420P || pf == QVideoFrameFormat::Format_YV12 ||
                       pf == QVideoFrameFormat::Format_NV12 || pf == QVideoFrameFormat::Format_NV21;
    if (is420 && f.map(QVideoFrame::ReadOnly)) {
        QImage img = sample420(f, step);
        f.unmap();
        return img;
    }
    const QImage img = f.toImage();
    if (img.isNull()) return {};
    return step == 1 ? img : img.scaledToWidth(img.width() / step, Qt::FastTransformation);
}

#pragma once
// Test media for the scanning paths, made at run time: codes from ZXing's writer composited
// onto a noisy 1920x1080 frame (slightly turned and scaled), and short H.264 clips of such
// frames made with ffmpeg, which the media player then feeds into the camera sink.

#include <QImage>
#include <QList>
#include <QString>
#include <QVideoFrame>

namespace scanmedia {

enum class Kind { QR, Code128, Code93, Code39, EAN13 };

// The code alone, black on white with its quiet zone; `width` is its drawn width in pixels.
QImage codeImage(Kind kind, const QString& text, int width);
// A 1920x1080 noisy frame; with a code, that code pasted at the centre turned by `degrees`.
QImage frame(const QImage& code, double degrees, unsigned seed);
QImage blankFrame(unsigned seed);
// A clip of `frames` at `fps` in `dir`; the path, or empty when ffmpeg failed.
QString clip(const QList<QImage>& frames, int fps, const QString& dir, const QString& name);
// The same picture as a planar YUV 4:2:0 frame, as a camera or H.264 clip delivers.
QVideoFrame yuvFrame(const QImage& image);

} // namespace scanmedia

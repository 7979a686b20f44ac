#pragma once
// A reduced RGB picture of a video frame for the preview, made by sampling rather than a full
// conversion, so a 1920x1080 frame costs a fraction of a millisecond per picture.

#include <QImage>
#include <QVideoFrame>

// At most `maxWidth` pixels wide (halving until it fits); null for an unreadable frame.
QImage framePicture(const QVideoFrame& frame, int maxWidth);

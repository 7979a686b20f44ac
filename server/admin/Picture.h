#pragma once
// Uploaded product pictures: PNG or JPEG of at most kMaxUploadBytes, bounded in pixels before
// decoding, then scaled and cropped to the square the app's shop shows and written as PNG.
#include <QByteArray>
#include <QString>

#include <variant>

namespace picture {
constexpr qsizetype kMaxUploadBytes = 2 * 1024 * 1024;
constexpr int kMaxSide = 8000;  // pixels, either side, before decoding
constexpr int kShownSide = 300; // the shop's picture element
// The PNG to keep, or the refusal in English and Chinese ("en\ntc").
std::variant<QByteArray, QString> normalise(const QByteArray& upload);
} // namespace picture

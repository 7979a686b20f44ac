#pragma once
// Uploaded product pictures: PNG or JPEG of at most kMaxUploadBytes, bounded in pixels and in the
// bitmap a decoder would make before a byte is decoded, then scaled and cropped to the square the
// app's shop shows and written as PNG. One picture is decoded at a time, so any number of uploads
// at once costs one bounded bitmap.
#include <QByteArray>
#include <QString>

#include <variant>

namespace picture {
constexpr qsizetype kMaxUploadBytes = 12 * 1024 * 1024; // a phone's photo
constexpr qint64 kMaxPixels = 50'000'000;               // as the header declares them
// A PNG is decoded whole (its decoder cannot scale while it reads); a JPEG is decoded at 1/2, 1/4
// or 1/8 of its size, so it stays far below this.
constexpr qint64 kMaxBitmapBytes = 32 * 1024 * 1024;
constexpr int kShownSide = 300; // the shop's picture element
// The PNG to keep, or the refusal in English and Chinese ("en\ntc").
std::variant<QByteArray, QString> normalise(const QByteArray& upload);
} // namespace picture

#pragma once
// Product and gift pictures fetched from the server and shown in a picture element. Only a
// body that decodes as an image replaces what the element shows; anything else changes nothing.

#include "UiElement.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>

class QObject;

namespace ShopPicture {
// The picture's address: an http(s) address is taken as it is, anything else is a path below
// the web base. Empty for an empty path or an absolute address of another scheme.
QUrl address(const QString& path);

// Keeps the image for the app's picture provider and returns the address that shows it.
QUrl keep(const QImage& image);

// GETs `url` for `owner` (cancelled with it) and, when the answer is an image, puts it on
// `img`, cropped to cover the element. True when the picture changed.
QCoro::Task<bool> download(QUrl url, UiElement img, QObject* owner);

// Largest picture body accepted; bigger answers are dropped before decoding.
inline constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;
} // namespace ShopPicture

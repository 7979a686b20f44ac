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

// The cache's name for the picture `body` fetched from `address`.
QString nameFor(const QUrl& address, const QByteArray& body);
// The decoded picture of that name, or a null image when the cache no longer holds it.
QImage cached(const QString& name);
// Keeps the image for the app's picture provider, in place of any other picture of `address`,
// and returns the address that shows it. Older pictures go once the cache is over its size.
QUrl keep(const QUrl& address, const QString& name, const QImage& image);
// Bytes of decoded pictures held now.
qsizetype cachedBytes();

// GETs `url` for `owner` (cancelled with it) and, when the answer is an image, puts it on
// `img`, cropped to cover the element. True when the picture changed.
QCoro::Task<bool> download(QUrl url, UiElement img, QObject* owner);

// Largest picture body accepted; bigger answers are dropped before decoding.
inline constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;
// Decoded pictures kept for the picture provider: a few screens' worth. An element keeps the
// picture it shows by itself, so one that goes from here is only decoded again when it is
// fetched again.
inline constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;
} // namespace ShopPicture

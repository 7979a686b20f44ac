#include "ShopPicture.h"

#include "AppLog.h"
#include "Endpoints.h"
#include "Templates.h"
#include "Transport.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace {
const QString kProvider = QStringLiteral("sgdownload");

// Decoded pictures shared by the shop, the gifts and the buy page, at most kCacheBytes of them;
// the least recently used go first. An entry's name is its address's and its body's digests, so
// the same answer again decodes nothing, and a changed picture at an address gets a new name
// (an image element never shows the old one from Qt's own cache). The address keeps only its
// newest picture.
struct Store {
    struct Entry {
        QImage image;
        QString address;
        quint64 used = 0;
    };
    QMutex mutex;
    QHash<QString, Entry> images;      // by name
    QHash<QString, QString> byAddress; // the name of each address's picture
    qsizetype bytes = 0;
    quint64 clock = 0;

    void drop(const QString& name) {
        const auto it = images.find(name);
        if (it == images.end()) return;
        bytes -= it->image.sizeInBytes();
        if (byAddress.value(it->address) == name) byAddress.remove(it->address);
        images.erase(it);
    }
    void trim() {
        while (bytes > ShopPicture::kCacheBytes && images.size() > 1) {
            auto oldest = images.begin();
            for (auto it = images.begin(); it != images.end(); ++it)
                if (it->used < oldest->used) oldest = it;
            drop(oldest.key());
        }
    }
};
Store& store() {
    static Store s;
    return s;
}

QString digest(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16));
}

class DownloadedPictures : public QQuickImageProvider {
  public:
    DownloadedPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requested) override {
        QImage image;
        {
            QMutexLocker lock(&store().mutex);
            const auto it = store().images.find(id);
            if (it != store().images.end()) {
                it->used = ++store().clock;
                image = it->image;
            }
        }
        if (size) *size = image.size();
        if (!image.isNull() && requested.isValid() && requested.width() > 0 && requested.height() > 0 &&
            (requested.width() < image.width() || requested.height() < image.height()))
            image = image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
};

void installProvider() {
    QQmlEngine* engine = Templates::engine();
    if (engine && !engine->imageProvider(kProvider)) engine->addImageProvider(kProvider, new DownloadedPictures);
}
} // namespace

QUrl ShopPicture::address(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return {};
    const QUrl given(p, QUrl::StrictMode);
    if (given.isValid() && !given.scheme().isEmpty()) {
        const QString scheme = given.scheme().toLower();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !given.host().isEmpty())
            return given;
        if (scheme.size() > 1) return {}; // file:, data:, qrc: ... are never fetched
    }
    QString rel = p;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return webUrl(QLatin1Char('/') + rel);
}

QString ShopPicture::nameFor(const QUrl& address, const QByteArray& body) {
    return digest(address.toEncoded()) + QLatin1Char('-') + digest(body);
}

QImage ShopPicture::cached(const QString& name) {
    QMutexLocker lock(&store().mutex);
    const auto it = store().images.find(name);
    if (it == store().images.end()) return {};
    it->used = ++store().clock;
    return it->image;
}

QUrl ShopPicture::keep(const QUrl& address, const QString& name, const QImage& image) {
    installProvider();
    {
        QMutexLocker lock(&store().mutex);
        Store& s = store();
        const QString key = QString::fromLatin1(address.toEncoded());
        if (const QString old = s.byAddress.value(key); !old.isEmpty() && old != name) s.drop(old);
        if (!s.images.contains(name)) {
            s.images.insert(name, Store::Entry{image, key, 0});
            s.bytes += image.sizeInBytes();
        }
        s.images[name].used = ++s.clock;
        s.byAddress.insert(key, name);
        s.trim();
    }
    return QUrl(QStringLiteral("image://") + kProvider + QLatin1Char('/') + name);
}

qsizetype ShopPicture::cachedBytes() {
    QMutexLocker lock(&store().mutex);
    return store().bytes;
}

QCoro::Task<bool> ShopPicture::download(QUrl url, UiElement img, QObject* owner) {
    const QPointer<QObject> alive(owner);
    qCDebug(lcScreens) << "DownloadImage" << url.toString();
    if (!url.isValid() || url.isEmpty()) co_return false;
    const TransportResult r = co_await Transport::instance()->download(url, owner);
    if (!alive || r.outcome == TransportResult::Outcome::Cancelled) co_return false;
    if (!r.ok()) {
        qCDebug(lcScreens).noquote() << "picture failed:" << r.errorText;
        co_return false;
    }
    if (r.body.size() > kMaxBytes) {
        qCDebug(lcScreens) << "picture too large:" << r.body.size();
        co_return false;
    }
    const QString name = nameFor(url, r.body);
    QImage image = cached(name);
    if (image.isNull()) image = QImage::fromData(r.body);
    if (image.isNull() || !img) {
        qCDebug(lcScreens) << "answer is not a picture";
        co_return false;
    }
    img.setProperty("fillMode", 2); // Image.PreserveAspectCrop: the picture covers the element
    img.setProperty("sourceSize", QSize());
    const QUrl shown = keep(url, name, image);
    img.setPictureUrl(shown);
    co_return true;
}

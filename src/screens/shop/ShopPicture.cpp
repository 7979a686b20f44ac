#include "ShopPicture.h"

#include "AppLog.h"
#include "Endpoints.h"
#include "Templates.h"
#include "Transport.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace {
const QString kProvider = QStringLiteral("sgdownload");

// Pictures by number; the number only grows, so an address never shows another picture.
struct Store {
    QMutex mutex;
    QHash<QString, QImage> images;
    quint64 next = 0;
};
Store& store() {
    static Store s;
    return s;
}

class DownloadedPictures : public QQuickImageProvider {
public:
    DownloadedPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requested) override {
        QImage image;
        {
            QMutexLocker lock(&store().mutex);
            image = store().images.value(id);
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
    while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
    return webUrl(QLatin1Char('/') + rel);
}

QUrl ShopPicture::keep(const QImage& image) {
    installProvider();
    QString id;
    {
        QMutexLocker lock(&store().mutex);
        id = QString::number(++store().next);
        store().images.insert(id, image);
    }
    return QUrl(QStringLiteral("image://") + kProvider + QLatin1Char('/') + id);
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
    const QImage image = QImage::fromData(r.body);
    if (image.isNull() || !img) {
        qCDebug(lcScreens) << "answer is not a picture";
        co_return false;
    }
    img.setProperty("fillMode", 2); // Image.PreserveAspectCrop: the picture covers the element
    img.setProperty("sourceSize", QSize());
    const QUrl shown = keep(image);
    img.setProperty("source", shown);
    img.setProperty("sgPicture", shown.toString());
    co_return true;
}

#include "web/Png.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr int kSide = 240;

QByteArray render(const QString& svgPath) {
    QSvgRenderer svg(svgPath);
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, kSide, kSide));
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "PNG");
    return png;
}
} // namespace

QByteArray productPicture(const QString& path) {
    // Drawing takes milliseconds; the few pictures of a school are kept once drawn.
    static QMutex mutex;
    static QHash<QString, QByteArray> drawn;
    QString svg = QStringLiteral(":/web/products/%1.svg").arg(QFileInfo(path).completeBaseName());
    if (!QFile::exists(svg)) svg = QStringLiteral(":/web/products/other.svg");
    QMutexLocker lock(&mutex);
    auto it = drawn.find(svg);
    if (it == drawn.end()) it = drawn.insert(svg, render(svg));
    return *it;
}

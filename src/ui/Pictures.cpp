#include "Pictures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {
QString key(QString path) {
    path = path.trimmed();
    if (path.startsWith(QLatin1String("qrc:"))) path.remove(0, 4);
    while (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QFileInfo info(path);
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return (dir + info.completeBaseName()).toLower();
}

double gPixelScale = 1;
int gBuildDepth = 0;

QList<QPointer<QObject>>& unsettled() {
    static QList<QPointer<QObject>> list;
    return list;
}

QList<Pictures*>& instances() {
    static QList<Pictures*> list;
    return list;
}

const QHash<QString, QUrl>& index() {
    static const QHash<QString, QUrl> table = [] {
        QHash<QString, QUrl> t;
        QDirIterator it(QStringLiteral(":/Images"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            t.insert(key(file), QUrl(QLatin1String("qrc") + file));
        }
        return t;
    }();
    return table;
}
} // namespace

QUrl Pictures::url(const QString& resourcePath) {
    return index().value(key(resourcePath));
}

Pictures::Pictures(QObject* parent) : QObject(parent) {
    instances().append(this);
}

Pictures::~Pictures() {
    instances().removeAll(this);
}

bool Pictures::settledAtBirth(QObject* picture) const {
    if (gBuildDepth == 0 || !picture) return true;
    unsettled().append(picture);
    return false;
}

Pictures::Build::Build() {
    ++gBuildDepth;
}

Pictures::Build::~Build() {
    if (--gBuildDepth > 0) return;
    const QList<QPointer<QObject>> pictures = std::exchange(unsettled(), {});
    for (const QPointer<QObject>& p : pictures)
        if (p) p->setProperty("settled", true);
}

double Pictures::pixelScale() {
    return gPixelScale;
}

void Pictures::setPixelScale(double scale) {
    if (!(scale > 0) || qFuzzyCompare(scale, gPixelScale)) return;
    gPixelScale = scale;
    for (Pictures* p : instances())
        emit p->pixelScaleChanged();
}

int Pictures::pixelSize(double units) const {
    const double px = std::min(units * gPixelScale, 8192.0);
    if (!(px > 0)) return 0;
    // Steps of 16, 24, 32, 48, 64, 96 ...: at most half a step too large, which the smooth
    // downscale hides.
    int step = 16;
    while (step < px)
        step = (step & (step - 1)) == 0 ? step + step / 2 : step / 3 * 4;
    return step;
}

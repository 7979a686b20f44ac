#include "Pictures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace {
QString key(QString path) {
    path = path.trimmed();
    if (path.startsWith(QLatin1String("qrc:"))) path.remove(0, 4);
    while (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    const QFileInfo info(path);
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return (dir + info.completeBaseName()).toLower();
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

QUrl Pictures::url(const QString& resourcePath) { return index().value(key(resourcePath)); }

#include "ScreenRegistry.h"

#include <QHash>

namespace {
QHash<QString, ScreenRegistry::Entry>& screens() {
    static QHash<QString, ScreenRegistry::Entry> t;
    return t;
}
} // namespace

void ScreenRegistry::add(const QString& name, const QUrl& qml, Factory make) {
    screens().insert(name, Entry{qml, std::move(make)});
}

const ScreenRegistry::Entry* ScreenRegistry::find(const QString& name) {
    const auto it = screens().constFind(name);
    return it == screens().constEnd() ? nullptr : &*it;
}

QStringList ScreenRegistry::names() {
    QStringList out = screens().keys();
    out.sort();
    return out;
}

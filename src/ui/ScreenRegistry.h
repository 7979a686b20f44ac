#pragma once
// The screens by name: the design of each and how to make its script. The navigator opens
// only what is registered here.

#include "ScreenScript.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class ScreenRegistry {
  public:
    using Factory = std::function<ScreenScript*()>;
    struct Entry {
        QUrl qml;
        Factory make;
    };
    static void add(const QString& name, const QUrl& qml, Factory make);
    template <class Script> static void add(const QString& name, const QUrl& qml) {
        add(name, qml, [] { return new Script; });
    }
    static const Entry* find(const QString& name);
    // Every registered screen, sorted by name.
    static QStringList names();
};

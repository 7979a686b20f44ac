#pragma once
// The app's built-in pictures by resource path ("Images/Gem/gem_1"), letter case ignored.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Pictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Empty when the path names no picture.
    static QUrl url(const QString& resourcePath);
    Q_INVOKABLE QUrl source(const QString& resourcePath) const { return url(resourcePath); }
};

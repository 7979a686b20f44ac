// The yardstick for start-up: the least Qt Quick program that shows a line of text, built in the
// same tree with the same compiler and flags as the app.
#include "FirstFrameProbe.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(540, 960);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nText { text: \"hello\"; font.pixelSize: 40 }", QUrl());
    auto* item = qobject_cast<QQuickItem*>(c.create());
    if (!item) return 1;
    item->setParentItem(window.contentItem());
    FirstFrameProbe::watch(window);
    window.show();
    return QGuiApplication::exec();
}

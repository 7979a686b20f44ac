#pragma once
// Templates (rows, dialogs, the overlay) built at run time by name under a parent element.

#include "UiElement.h"

#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>

class ElementScript;
class QQmlEngine;

class Templates {
  public:
    using Factory = std::function<ElementScript*()>;
    // A template is a QML file; `make`, when given, builds the script the copy carries, which
    // the design reaches as `script`.
    static void add(const QString& name, const QUrl& qml, Factory make = {});
    static bool has(const QString& name);
    static void setEngine(QQmlEngine* engine);
    static QQmlEngine* engine();

    // Builds a copy of the template as the last child of `parent` with the template's own
    // layout rectangle. Its script starts at the next turn of the event loop unless the caller
    // starts it first (ElementScript::startOnce). Null when the name or the parent is unknown.
    static UiElement instantiate(const QString& name, const UiElement& parent);
    // The size of the layout rectangle a copy would have under `parent`, measured on a copy
    // that is removed at once; (0, 0) when the copy cannot be built.
    static QPointF layoutSize(const QString& name, const UiElement& parent);
};

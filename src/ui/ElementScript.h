#pragma once
// Base of the scripts that drive one element and what it holds: rows, dialogs, the menu.
// A script lives as a child of its element and dies with it.

#include "UiElement.h"

#include <QObject>

class ElementScript : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    // The element this script drives: the one it is a child of.
    UiElement element() const { return UiElement(qobject_cast<QQuickItem*>(parent())); }
    UiElement find(const QString& path) const { return element().find(path); }
    // Runs start() the first time only.
    void startOnce();
    bool started() const { return started_; }

  protected:
    // The element's first steps, before it is first drawn.
    virtual void start() {}

  private:
    bool started_ = false;
};

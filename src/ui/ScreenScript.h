#pragma once
// Base of every screen script. The navigator builds it with its design, runs its opening
// steps, and deletes it when another screen opens; whatever it started ends with it.

#include "UiElement.h"

#include <QObject>
#include <QString>

class ScreenScript : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    // The screen's top item; its child `Background` is the root element the designs name.
    UiElement root() const { return UiElement(root_); }
    UiElement find(const QString& path) const { return root().find(path); }
    UiElement findShown(const QString& path) const { return root().findShown(path); }
    QString screenName() const { return name_; }

    // The screen's opening steps.
    virtual void opening() {}

  private:
    friend class Navigator;
    QPointer<QQuickItem> root_;
    QString name_;
};

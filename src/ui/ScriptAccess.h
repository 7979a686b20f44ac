#pragma once
// How a design reaches its script: `onClicked: Script.object.Home_btn()`. The navigator and the
// templates hand each screen and row its script in the design's context; this attached type
// reads it from there for any element of the design, a name the QML linter can see where the
// bare context name would be an unqualified lookup.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ScriptAccess : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Script)
    QML_UNCREATABLE("Script is an attached property")
    QML_ATTACHED(ScriptAccess)
    // The script of the screen or row the element belongs to (null for a design without one).
    Q_PROPERTY(QVariant object READ object CONSTANT)

  public:
    explicit ScriptAccess(QObject* element) : QObject(element), element_(element) {}
    static ScriptAccess* qmlAttachedProperties(QObject* element) { return new ScriptAccess(element); }
    QVariant object() const;

  private:
    QObject* element_;
};

#pragma once
// Opens screens by name. One screen is open at a time; opening another closes the current one
// with everything under it (rows, dialogs, overlay): its scripts, whose routines end with them,
// at once, its elements hidden at once and destroyed after the next frame. There
// is no back stack.

#include "ScreenScript.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QQmlContext;
class QQmlEngine;
class QQuickItem;

class Navigator : public QObject {
    Q_OBJECT

  public:
    // Screens are built under `stage`, the design canvas.
    Navigator(QQmlEngine* engine, QQuickItem* stage, QObject* parent = nullptr);
    ~Navigator() override;
    static Navigator* instance();

    // Opens `name` at the next turn of the event loop, so the handler that asked finishes
    // first; a later request before then wins. An unknown name is logged and the current
    // screen stays. Returns whether the name is known.
    static bool open(const QString& name);
    bool request(const QString& name);

    QString currentName() const { return currentName_; }
    ScreenScript* currentScript() const { return script_; }
    UiElement currentRoot() const { return UiElement(root_); }
    // The screen that `owner` (a screen script or an object under it) belongs to, if open.
    bool owns(const QObject* owner) const;

  signals:
    void screenClosed(const QString& name);
    void screenOpened(const QString& name);

  private:
    void switchTo();
    // `now`: the elements go at once, not after the next frame.
    void closeCurrent(bool now = false);
    void finishClosing();
    void fitRoot();

    QQmlEngine* engine_;
    QPointer<QQuickItem> stage_;
    QPointer<ScreenScript> script_;
    QPointer<QQuickItem> root_;
    QQmlContext* context_ = nullptr;
    QString currentName_;
    QString pending_;
    struct Closing {
        QPointer<QQuickItem> root;
        QQmlContext* context;
    };
    QList<Closing> closing_;
};

#pragma once
// On a phone a tap anywhere but in the field being edited ends its editing. Buttons take no
// focus of their own, so without this a value typed and followed straight by a tap on a button
// would reach the button's handler before the field's end-of-editing rule had run.

#include <QObject>

class QQuickWindow;

class TapEndsEditing : public QObject {
    Q_OBJECT

  public:
    // Watches `window`'s pointer events for as long as it lives.
    explicit TapEndsEditing(QQuickWindow* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QQuickWindow* window_;
};

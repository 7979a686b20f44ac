#include "TapEndsEditing.h"

#include <QEvent>
#include <QPointerEvent>
#include <QQuickItem>
#include <QQuickWindow>

TapEndsEditing::TapEndsEditing(QQuickWindow* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool TapEndsEditing::eventFilter(QObject* watched, QEvent* event) {
    // At the release, not the press: the press has already gone to the button, which keeps the
    // tap even when the field's rule opens a dialog over it; its handler runs after this.
    const QEvent::Type t = event->type();
    if (watched != window_ || (t != QEvent::MouseButtonRelease && t != QEvent::TouchEnd)) return false;
    QQuickItem* field = window_->activeFocusItem();
    if (!field || !(field->flags() & QQuickItem::ItemAcceptsInputMethod)) return false;
    auto* pointer = static_cast<QPointerEvent*>(event);
    if (pointer->pointCount() == 0) return false;
    const QPointF at = field->mapFromScene(pointer->point(0).scenePosition());
    if (field->contains(at)) return false; // a tap inside the field only moves its cursor
    // Losing the focus is what makes a text field report the end of its editing.
    field->setFocus(false);
    if (field->hasActiveFocus()) window_->contentItem()->forceActiveFocus(Qt::MouseFocusReason);
    return false;
}

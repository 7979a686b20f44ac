#pragma once
// Finger work on a test window: a tap at once, a choice from a drop-down, a scroll to the end.

#include "TestShell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

// A tap in the middle of a named element, at once: unlike TestShell::tap it does not first let
// pending layout steps run, so it can land while an answer is still on its way.
inline bool tap(TestShell& t, const UiElement& element) {
    QQuickItem* item = element.item();
    if (!item || !element.isShown()) return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), t.window().size()).contains(centre)) return false; // out of a finger's reach
    QTest::mouseClick(&t.window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// Opens the drop-down and taps option `index`, as a finger would.
inline bool choose(TestShell& t, const QString& dropdown, int index) {
    const UiElement d = t.find(dropdown);
    if (!tap(t, d)) return false;
    // The list makes its option rows only once it is open, so look them up after the tap.
    const QString name = QStringLiteral("Option_%1").arg(index);
    return QTest::qWaitFor([&] { return d.find(name).isShown(); }, 2000) && tap(t, d.find(name));
}

// Rows far below the view are built as the list scrolls there: scroll to the end, as a user would.
inline void scrollToEnd(TestShell& t) {
    const UiElement view = t.find(QStringLiteral("List")).parent().parent(); // the scroll view
    view.setProperty("contentY",
                     std::max(0.0, view.property("contentHeight").toDouble() - view.property("height").toDouble()));
}

// Back to the top of the list, as a user flicks there.
inline void scrollToTop(TestShell& t) {
    t.find(QStringLiteral("List")).parent().parent().setProperty("contentY", 0.0);
}

// Taps the text field, selects what it holds and pastes `text` over it in one step, as a user
// pastes: for fields that check every change, where typing key by key would be judged at each key.
inline bool pasteInto(TestShell& t, const UiElement& field, const QString& text) {
    if (!t.tap(field)) return false;
    if (!QTest::qWaitFor([&] { return field.item()->hasActiveFocus(); }, 2000)) return false;
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&t.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&t.window(), Qt::Key_V, Qt::ControlModifier);
    return true;
}

// Scrolls the list the element sits in so that the element's middle is in view, as a user
// flicks to it; the element itself when it is in no scrolling list.
inline UiElement scrolledTo(TestShell& t, const UiElement& element) {
    QQuickItem* item = element.item();
    if (!item) return element;
    QQuickItem* view = item->parentItem();
    while (view && !view->inherits("QQuickFlickable"))
        view = view->parentItem();
    if (!view) return element;
    // The list shows a far row and builds the rows around it as it scrolls there, which a busy
    // machine can take longer than one wait for: flick again until the row is shown in view.
    QPointer<QQuickItem> target(item);
    for (int i = 0; i < 20 && target; ++i) {
        const QPointF mid = target->mapToItem(view, QPointF(target->width() / 2, target->height() / 2));
        if (i > 0 && target->isVisible() && mid.y() >= 0 && mid.y() <= view->height()) break;
        const double y = view->property("contentY").toDouble() + mid.y() - view->height() / 2;
        const double end = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
        view->setProperty("contentY", std::clamp(y, 0.0, end));
        QTest::qWait(50);
    }
    (void)t;
    return element;
}

#pragma once
// The message dialogs a screen shows, read as a user sees them.

#include "MessageBox.h"
#include "TestShell.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <functional>

// The texts of the message dialogs open on the current screen, oldest first.
inline void collectDialogs(QQuickItem* item, QStringList& out) {
    if (!item || !item->isVisible()) return;
    if (auto* box = UiElement(item).script<MessageBox>()) out << box->message;
    for (QQuickItem* c : item->childItems())
        collectDialogs(c, out);
}
inline QStringList dialogTexts(TestShell& t) {
    QStringList out;
    collectDialogs(t.navigator().currentRoot().item(), out);
    return out;
}

// Taps the close button of each open dialog, the top one first, as the user would before going
// on; false when one did not close (its button hidden, or the tap missed it).
inline bool closeDialogs(TestShell& t) {
    std::function<void(QQuickItem*, QList<QQuickItem*>&)> walk = [&walk](QQuickItem* item, QList<QQuickItem*>& out) {
        if (!item || !item->isVisible()) return;
        if (UiElement(item).script<MessageBox>()) out << item;
        for (QQuickItem* c : item->childItems())
            walk(c, out);
    };
    for (;;) {
        QList<QQuickItem*> open;
        walk(t.navigator().currentRoot().item(), open);
        if (open.isEmpty()) return true;
        QPointer<QQuickItem> top = open.last();
        if (!t.tap(UiElement(top.data()).find(QStringLiteral("close_btn")))) return false;
        if (!QTest::qWaitFor([&] { return top.isNull() || !top->isVisible(); }, 2000)) return false;
    }
}

#pragma once
// The message dialogs a screen shows, read as a user sees them.

#include "MessageBox.h"
#include "TestShell.h"

#include <QQuickItem>
#include <QStringList>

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

// Closes every open dialog, as the user would before going on.
inline void closeDialogs(TestShell& t) {
    std::function<void(QQuickItem*)> walk = [&walk](QQuickItem* item) {
        if (!item) return;
        if (auto* box = UiElement(item).script<MessageBox>(); box && item->isVisible()) box->close_btn();
        for (QQuickItem* c : item->childItems())
            walk(c);
    };
    walk(t.navigator().currentRoot().item());
}

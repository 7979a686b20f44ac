#include "UiRoutineHost.h"

#include "MessageBox.h"
#include "Navigator.h"

#include "AppLog.h"

#include <QDebug>

namespace {
bool onScreen(QObject* owner) {
    Navigator* n = Navigator::instance();
    return n && n->owns(owner);
}
} // namespace

void UiRoutineHost::openOverlay(QObject* owner) {
    if (onScreen(owner)) Data_MessageBox::open_Data_Loading();
}

QCoro::Task<> UiRoutineHost::closeOverlay(QObject* owner, double seconds) {
    if (!onScreen(owner)) co_return;
    co_await Data_MessageBox::close_Data_Loading(seconds);
}

void UiRoutineHost::showMessage(QObject* owner, const QString& text) {
    if (onScreen(owner))
        MessageBox::open_Message(text);
    else
        qCDebug(lcUi).noquote() << "message for a closed screen:" << text;
}

#include "MessageBox.h"

#include "Templates.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>

UiElement MessageBox::messagebox;

void MessageBox::open_Message(const QString& message_text) {
    const UiElement copy = Templates::instantiate(QStringLiteral("MessageBox 1"), Data_MessageBox::background());
    auto* box = copy.script<::MessageBox>();
    if (!box) {
        qCDebug(lcUi).noquote() << "no dialog for message:" << message_text;
        return;
    }
    messagebox = copy;
    box->message = message_text;
    box->startOnce();
}

void MessageBox::start() {
    if (UiRect* r = element().rect()) {
        r->setOffsetMin(QPointF(0, 0));
        r->setOffsetMax(QPointF(0, 150));
        r->setScale(QVector3D(1, 1, 1));
    }
    message_text = find(QStringLiteral("message_text"));
    message_text.setText(message);
}

void MessageBox::close_btn() {
    element().destroy();
}

#include "Data_MessageBox.h"

#include "Navigator.h"
#include "Templates.h"
#include "UiRect.h"

#include <QCoro/QCoroTimer>

#include <chrono>

QString Data_MessageBox::data_msgbox = QStringLiteral("Data_Loading");
UiElement Data_MessageBox::MessageBox;

namespace {
int closing = 0; // overlay closes waiting out their delay
} // namespace

UiElement Data_MessageBox::background() {
    Navigator* n = Navigator::instance();
    return n ? n->currentRoot().find(QStringLiteral("Background")) : UiElement();
}

void Data_MessageBox::open_Data_Loading() {
    if (MessageBox) {
        MessageBox.setVisible(true);
        return;
    }
    const UiElement copy = Templates::instantiate(data_msgbox, background());
    if (!copy) return;
    MessageBox = copy;
    if (UiRect* r = copy.rect()) {
        r->setScale(QVector3D(1, 1, 1));
        r->setOffsetMin(QPointF(0, 0));
        r->setOffsetMax(QPointF(0, -150));
    }
}

QCoro::Task<> Data_MessageBox::close_Data_Loading(double time) {
    // The overlay of the screen that asked: if that screen goes meanwhile, the handle turns
    // null and the next screen's overlay is left alone.
    const UiElement overlay = MessageBox;
    ++closing;
    co_await QCoro::sleepFor(std::chrono::milliseconds(qRound64(time * 1000)));
    --closing;
    if (overlay) overlay.setVisible(false);
}

int Data_MessageBox::closesPending() {
    return closing;
}

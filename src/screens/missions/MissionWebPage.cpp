#include "MissionWebPage.h"

#include "Navigator.h"
#include "Records.h"
#include "ScreenOpening.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>

void MissionWebPage::opening() {
    findElements();
    BottomButton = find(QStringLiteral("BottomButton"));
    ControllerSize = find(QStringLiteral("ControllerSize"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::isTall()) {
        if (UiRect* r = BottomButton.rect()) r->setScale(QVector3D(0.75f, 0.75f, 0));
        if (UiRect* r = ControllerSize.rect()) r->setOffsetMin(QPointF(r->offsetMin().x(), 90));
    }
    if (showOfflineIfNeeded()) return;
    // Nobody signed in: the page stays empty (the login is the list's and the home's business).
    if (!user_info::signedIn()) return;
    qCDebug(lcScreens).noquote() << "user" << user_info::user_id;
    openPage(address());
}

void MissionWebPage::Back_btn() {
    Navigator::open(QStringLiteral("RA5_1_Mission_Details"));
}
void MissionWebPage::Back_mission_btn() {
    Navigator::open(QStringLiteral("RA5_Mission"));
}

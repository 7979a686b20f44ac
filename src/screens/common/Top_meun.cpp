#include "Top_meun.h"

#include "Navigator.h"
#include "Records.h"
#include "ScreenOpening.h"
#include "UiRect.h"

void Top_meun::start() {
    element().setAsFirstSibling(); // read first; its z keeps it drawn on top
    Left_meun = find(QStringLiteral("Left_meun"));
    Meun_Background = find(QStringLiteral("Meun_Background"));

    Left_meun.setVisible(false);
    if (UiRect* r = Meun_Background.rect())
        r->setSizeDelta(QPointF(r->sizeDelta().x(), ScreenOpening::isTall() ? 300 : 150));
    // The panel is built a frame after the screen's first one: its entries are set up then.
    Left_meun.whenBuilt(this, [this] { panelBuilt(); });
}

void Top_meun::panelBuilt() {
    Reward_btn = find(QStringLiteral("Reward_btn"));
    MyPlan_btn = find(QStringLiteral("MyPlan_btn"));
    Version_Text = find(QStringLiteral("Version_Text"));
    Version_Text.setText(QStringLiteral("Version : ") + App_Info::Version);
    if (!user_info::identity.isEmpty()) {
        // A non-number reads as 0, which is below 3.
        Reward_btn.setVisible(user_info::identity.trimmed().toInt() < 3);
    }
}

void Top_meun::HamburgerMeun_btn() {
    Left_meun.setVisible(true);
    Left_meun.setAsLastSibling();
    element().setAsLastSibling();
}

void Top_meun::Close_btn() {
    Left_meun.setVisible(false);
}

void Top_meun::leaveFor(const QString& screen) {
    camera_settings::stopCamera();
    Navigator::open(screen);
}

void Top_meun::GoToMain_btn() {
    leaveFor(ScreenOpening::homeScreen());
}
void Top_meun::GoToInfo_btn() {
    leaveFor(QStringLiteral("RA10_Info"));
}
void Top_meun::GoToPlan_btn() {
    leaveFor(QStringLiteral("RA4_Plan"));
}
void Top_meun::GoToMission_btn() {
    leaveFor(QStringLiteral("RA5_Mission"));
}
void Top_meun::GoToGift_btn() {
    leaveFor(QStringLiteral("RA13_Shop"));
}
void Top_meun::GoToRanking_btn() {
    leaveFor(QStringLiteral("RA7_Select_Ranking"));
}
void Top_meun::GoToRecord_btn() {
    leaveFor(QStringLiteral("RA11_Record"));
}
void Top_meun::GoToReward_btn() {
    leaveFor(QStringLiteral("RAA2_Select_Reward"));
}
void Top_meun::GoToMyPlan_btn() {
    leaveFor(QStringLiteral("RA15_My_Plan"));
}

void Top_meun::logout_btn() {
    ScreenOpening::logout();
}

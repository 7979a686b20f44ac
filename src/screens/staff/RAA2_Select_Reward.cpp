#include "RAA2_Select_Reward.h"

#include "Navigator.h"
#include "ScreenOpening.h"

void RAA2_Select_Reward::opening() {
    Canvas_9_16 = find(QStringLiteral("Canvas_9_16"));
    Canvas_3_4 = find(QStringLiteral("Canvas_3_4"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::showLayoutVariant(this);
    ScreenOpening::applyTallScreenOffsets(this);
    ScreenOpening::requireSignedIn();
}

void RAA2_Select_Reward::Reward_A_btn() {
    Navigator::open(QStringLiteral("RAA3_Reward_QR"));
}
void RAA2_Select_Reward::Reward_B_btn() {
    Navigator::open(QStringLiteral("RAA4_Reward_Batch"));
}
void RAA2_Select_Reward::Reward_C_btn() {
    Navigator::open(QStringLiteral("RAA5_Kiosk_Setup"));
}
void RAA2_Select_Reward::Back_btn() {
    Navigator::open(QStringLiteral("RAA1_Main"));
}
void RAA2_Select_Reward::Home_btn() {
    ScreenOpening::openHome();
}

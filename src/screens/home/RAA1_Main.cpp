#include "RAA1_Main.h"

#include "JsonNode.h"
#include "Navigator.h"
#include "ProfilePicture.h"
#include "RA3_Main.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"

void RAA1_Main::opening() {
    Canvas_9_16 = find(QStringLiteral("Canvas_9_16"));
    Canvas_3_4 = find(QStringLiteral("Canvas_3_4"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::showLayoutVariant(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;

    const UiElement canvas = RA3_Main::activeCanvas(this);
    canvas.find(QStringLiteral("Name_Text")).setText(user_info::name_en + QLatin1Char(' ') + user_info::position);
    GetGemsBySchool(user_info::school_id);
    ProfilePicture::show(canvas.find(QStringLiteral("Profile_img")));
}

void RAA1_Main::GetGemsBySchool(const QString& school_id) {
    RoutineSpec req = makeRequest(Endpoint::SchoolGems, {{"school_id", school_id}});
    req.style = FailureStyle::PlainDialog;
    req.overlay = true;
    req.onAnswer = [this](const JsonNode& envelope, const QString& text) { onGems(envelope, text); };
    runRoutine(this, std::move(req));
}

void RAA1_Main::onGems(const JsonNode& envelope, const QString& text) {
    date = text;
    JsonNode kinds;
    if (!RA3_Main::storeGemAnswer(envelope, kinds)) return; // staff hold no gems of their own
    user_info::gem_num.fill(QStringLiteral("0"));
    const UiElement canvas = RA3_Main::activeCanvas(this);
    for (std::size_t i = 0; i < 5; ++i)
        canvas.find(QStringLiteral("Gem_") + QString::number(i + 1) + QStringLiteral("/Gem_Name"))
            .setText(user_info::gem_name[i]);
}

void RAA1_Main::GoToPlan_btn() {
    Navigator::open(QStringLiteral("RA4_Plan"));
}
void RAA1_Main::GoToMission_btn() {
    Navigator::open(QStringLiteral("RA5_Mission"));
}
void RAA1_Main::GoToGift_btn() {
    Navigator::open(QStringLiteral("RA13_Shop"));
}
void RAA1_Main::GoToRanking_btn() {
    Navigator::open(QStringLiteral("RA7_Select_Ranking"));
}
void RAA1_Main::GoToReward_btn() {
    Navigator::open(QStringLiteral("RAA2_Select_Reward"));
}
void RAA1_Main::GoToRecord_btn() {
    Navigator::open(QStringLiteral("RA11_Record"));
}

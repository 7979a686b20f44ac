#include "RA3_Main.h"

#include "JsonNode.h"
#include "Language.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "ProfilePicture.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "ScreenOpening.h"

namespace {
UiElement gemElement(const UiElement& canvas, std::size_t i) {
    return canvas.find(QStringLiteral("Gem_") + QString::number(i + 1));
}

QString countOrDash(const QString& num) {
    return num.isEmpty() ? QStringLiteral("-") : num;
}
} // namespace

UiElement RA3_Main::activeCanvas(const ScreenScript* screen) {
    return screen->find(ScreenOpening::isTall() ? QStringLiteral("Canvas_9_16") : QStringLiteral("Canvas_3_4"));
}

bool RA3_Main::storeGemAnswer(const JsonNode& envelope, JsonNode& kinds) {
    static const Expect gems{.refused = {.reasons = {{kReasonNoData, "msg02"}}, .key = "msg03"},
                             .empty = {.key = "msg02"}};
    if (!acceptAnswer(envelope, gems, MessageBox::open_Message)) return false;
    kinds = envelope["result"]["gem_name"];
    std::array<QString, 5> names;
    for (std::size_t i = 0; i < 5; ++i)
        names[i] = kinds[int(i)]["name_en"].asText();
    storeGemKinds(names);
    for (std::size_t i = 0; i < 5; ++i)
        user_info::gem_info[i] = kinds[int(i)]["info"].asText();
    return true;
}

void RA3_Main::opening() {
    Canvas_9_16 = find(QStringLiteral("Canvas_9_16"));
    Canvas_3_4 = find(QStringLiteral("Canvas_3_4"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::showLayoutVariant(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;

    const UiElement canvas = activeCanvas(this);
    canvas.find(QStringLiteral("Name_Text"))
        .setText(user_info::name_en + QLatin1Char(' ') + user_info::user_class + QLatin1Char('(') +
                 user_info::class_num + QLatin1Char(')'));
    GetUserGems(user_info::user_id, user_info::school_id);
    // Until the answer comes, the counts the session already knows.
    showCounts();
    ProfilePicture::show(canvas.find(QStringLiteral("Profile_img")));
}

void RA3_Main::showCounts() {
    const UiElement canvas = activeCanvas(this);
    for (std::size_t i = 0; i < 5; ++i)
        gemElement(canvas, i).find(QStringLiteral("Gem_Count")).setText(countOrDash(user_info::gem_num[i]));
}

void RA3_Main::GetUserGems(const QString& user_id, const QString& school_id) {
    RoutineSpec req = makeRequest(Endpoint::UserGems, {{"user_id", user_id}, {"school_id", school_id}});
    req.style = FailureStyle::PlainDialog;
    req.overlay = true;
    req.onAnswer = [this](const JsonNode& envelope, const QString& text) { onGems(envelope, text); };
    runRoutine(this, std::move(req));
}

void RA3_Main::onGems(const JsonNode& envelope, const QString& text) {
    date = text;
    JsonNode kinds;
    if (!storeGemAnswer(envelope, kinds)) return;
    for (std::size_t i = 0; i < 5; ++i)
        user_info::gem_num[i] = kinds[int(i)]["num"].asCount();
    const UiElement canvas = activeCanvas(this);
    for (std::size_t i = 0; i < 5; ++i)
        gemElement(canvas, i).find(QStringLiteral("Gem_Name")).setText(user_info::gem_name_s[i]);
    showCounts();
    // The wide layout keeps the picture it got when the screen opened.
    if (ScreenOpening::isTall()) ProfilePicture::show(canvas.find(QStringLiteral("Profile_img")));
}

void RA3_Main::GoToPlan_btn() {
    Navigator::open(QStringLiteral("RA4_Plan"));
}
void RA3_Main::GoToMission_btn() {
    Navigator::open(QStringLiteral("RA5_Mission"));
}
void RA3_Main::GoToGift_btn() {
    Navigator::open(QStringLiteral("RA13_Shop"));
}
void RA3_Main::GoToRanking_btn() {
    Navigator::open(QStringLiteral("RA7_Select_Ranking"));
}
void RA3_Main::GoToRecord_btn() {
    Navigator::open(QStringLiteral("RA11_Record"));
}
void RA3_Main::GoToMyPlan_btn() {
    Navigator::open(QStringLiteral("RA15_My_Plan"));
}

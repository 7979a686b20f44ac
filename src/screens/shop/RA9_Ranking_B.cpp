#include "RA9_Ranking_B.h"

#include "JsonNode.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Rank_B_Box.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "UiRect.h"

void RA9_Ranking_B::opening() {
    findFilterElements();
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;
    GetschoolGrades();
    GetUserRewardRecordingList(user_info::user_id, user_info::school_id, QString(), QString());
    if (!user_info::isStudent()) hideOwnRank(QStringLiteral("MyRank_B_Box"), -730);
}

void RA9_Ranking_B::Fliter_btn() {
    GetUserRewardRecordingList(user_info::user_id, user_info::school_id, grades_num, class_num);
}

void RA9_Ranking_B::Back_btn() {
    Navigator::open(QStringLiteral("RA7_Select_Ranking"));
}
void RA9_Ranking_B::Home_btn() {
    ScreenOpening::openHome();
}

void RA9_Ranking_B::GetUserRewardRecordingList(const QString& user_id, const QString& school_id, const QString& grade,
                                               const QString& class_num) {
    sendRanking(makeRequest(Endpoint::TotalRanking, {{"user_id", user_id},
                                                     {"school_id", school_id},
                                                     {"grade", grade},
                                                     {"class", class_num},
                                                     {"count", qint32(kCount)}}),
                true, "overall ranking", [this](const JsonNode& envelope) { onAnswer(envelope); });
}

void RA9_Ranking_B::showAnswer(const QString& text) {
    clearRows();
    date = text;
    if (const auto envelope = JsonNode::parse(text)) onAnswer(*envelope);
}

void RA9_Ranking_B::onAnswer(const JsonNode& envelope) {
    if (!answerUsable(envelope)) return;
    hidePanel();
    const JsonNode result = envelope["result"];
    if (user_info::isStudent()) fillOwnRank(result["user"]);
    Data_MessageBox::open_Data_Loading();
    const JsonNode students = result["student"];
    if (students.isArray())
        placeRows(Rank_B_Box, students, 70, 140, 180, [](ElementScript* row, const JsonNode& s) {
            auto* script = qobject_cast<::Rank_B_Box*>(row);
            if (!script) return;
            script->rank = s["ranking"].asText();
            script->rank_name = studentLine(s, s["name_en"].asText());
            script->gem_num = s["gem_num"].asCount();
        });
    Data_MessageBox::close_Data_Loading(0.2); // not awaited: the rows are in already
    if (!students.isArray() || students.count() == 0) showPanel(QStringLiteral("msg02"));
}

void RA9_Ranking_B::fillOwnRank(const JsonNode& user) {
    const UiElement box = find(QStringLiteral("MyRank_B_Box"));
    box.find(QStringLiteral("Name")).setText(studentLine(user, user["name_en"].asText()));
    const UiElement rankText = box.find(QStringLiteral("Rank_Text"));
    rankText.setText(user["ranking"].asText());
    box.find(QStringLiteral("Gem_Box/Gem_Num_Text")).setText(user["gem_num"].asCount());
    showPlace(box, rankText, QStringLiteral("Images/ranking/ranking"));
}

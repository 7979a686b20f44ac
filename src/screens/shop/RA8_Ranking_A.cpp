#include "RA8_Ranking_A.h"

#include "JsonNode.h"
#include "Navigator.h"
#include "Rank_A_Box.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "UiRect.h"

#include <array>

namespace {
const std::array<QString, 5> kGemNames{QStringLiteral("責任"), QStringLiteral("禮儀"), QStringLiteral("學業"),
                                       QStringLiteral("活動"), QStringLiteral("健康")};
const std::array<QColor, 5> kPressedText{QColor::fromRgbF(1, 1, 225.0 / 255, 1), QColor::fromRgbF(1, 1, 1, 1),
                                         QColor::fromRgbF(1, 1, 1, 1), QColor::fromRgbF(1, 1, 1, 1),
                                         QColor::fromRgbF(1, 1, 1, 1)};
QString gemButton(int k) {
    return QStringLiteral("Gem_%1").arg(k);
}
} // namespace

void RA8_Ranking_A::opening() {
    findFilterElements();
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;
    gem_name = kGemNames[0];
    // One overlay for both requests: each closes it when its answer is in.
    GetschoolGrades();
    GetUserRewardRecordingList(user_info::user_id, user_info::school_id, gem_name, QString(), QString());
    if (!user_info::isStudent()) hideOwnRank(QStringLiteral("MyRank_A_Box"), -390);
    labelGemButtons();
}

void RA8_Ranking_A::labelGemButtons() {
    const UiElement menu = find(QStringLiteral("Ranking_Meun"));
    for (int k = 1; k <= 5; ++k) {
        const QString key = user_info::gem_name[std::size_t(k - 1)];
        const UiElement button = menu.find(gemButton(k));
        button.find(QStringLiteral("Gem_Name")).setText(key);
        if (user_info::gem_dict.contains(key))
            button.find(QStringLiteral("Gem_Img")).setPicture(user_info::gem_dict.value(key).gem_img);
    }
    for (int k = 1; k <= 5; ++k)
        find(gemButton(k) + QStringLiteral("/Gem_Img")).setPicture(QStringLiteral("Images/Gem/gem_%1").arg(k));
}

void RA8_Ranking_A::chooseGem(int k) {
    gem_name = kGemNames[std::size_t(k - 1)];
    for (int i = 1; i <= 5; ++i) {
        const UiElement button = find(gemButton(i));
        button.find(QStringLiteral("Gem_Name")).setColor(i == k ? kPressedText[std::size_t(k - 1)] : QColor(Qt::black));
        button.setPicture(i == k ? QStringLiteral("Images/Ranking/gem_yellow_bg")
                                 : QStringLiteral("Images/Ranking/gem_grey_bg"));
    }
    GetRankingOfAllStudentsAndUserByGemName(user_info::user_id, user_info::school_id, gem_name, grades_num, class_num);
}

void RA8_Ranking_A::Fliter_btn() {
    request(Load::Reload, user_info::user_id, user_info::school_id, gem_name, grades_num, class_num, false);
}

void RA8_Ranking_A::Back_btn() {
    Navigator::open(QStringLiteral("RA7_Select_Ranking"));
}
void RA8_Ranking_A::Home_btn() {
    ScreenOpening::openHome();
}

void RA8_Ranking_A::GetUserRewardRecordingList(const QString& user_id, const QString& school_id,
                                               const QString& gem_type, const QString& grade,
                                               const QString& class_num) {
    request(Load::First, user_id, school_id, gem_type, grade, class_num, true);
}

void RA8_Ranking_A::GetRankingOfAllStudentsAndUserByGemName(const QString& user_id, const QString& school_id,
                                                            const QString& gem_type, const QString& grade,
                                                            const QString& class_num) {
    request(Load::Reload, user_id, school_id, gem_type, grade, class_num, true);
}

void RA8_Ranking_A::request(Load load, const QString& user_id, const QString& school_id, const QString& gem_type,
                            const QString& grade, const QString& class_num, bool overlay) {
    sendRanking(makeRequest(Endpoint::GemRanking, {{"user_id", user_id},
                                                   {"school_id", school_id},
                                                   {"gem_type", gem_type},
                                                   {"grade", grade},
                                                   {"class", class_num}}),
                overlay, "gem ranking",
                [this, load, gem_type](const JsonNode& envelope) { onAnswer(load, gem_type, envelope); });
}

void RA8_Ranking_A::showAnswer(const QString& text) {
    clearRows();
    date = text;
    if (const auto envelope = JsonNode::parse(text)) onAnswer(Load::First, gem_name, *envelope);
}

void RA8_Ranking_A::onAnswer(Load load, const QString& gem_type, const JsonNode& envelope) {
    // A reload says "msg02" for any refusal, and nothing when the result is missing.
    static const Expect reloaded{.refused = {.key = "msg02"}};
    if (!(load == Load::First ? answerUsable(envelope) : answerUsable(envelope, reloaded))) return;
    const JsonNode result = envelope["result"];
    if (load == Load::Reload) qCDebug(lcScreens) << "identity" << user_info::identity;
    if (user_info::isStudent()) {
        if (load == Load::Reload) qCDebug(lcScreens) << "hi s";
        fillOwnRank(load, gem_type, result["user"]);
        if (load == Load::Reload) qCDebug(lcScreens) << "hi t";
    }
    const JsonNode students = result["student"];
    buildRows(load, gem_type, students);
    if (load == Load::Reload && (!students.isArray() || students.count() == 0)) showPanel(QStringLiteral("msg02"));
}

void RA8_Ranking_A::fillOwnRank(Load load, const QString& gem_type, const JsonNode& user) {
    const UiElement box = find(QStringLiteral("MyRank_A_Box"));
    box.setVisible(true);
    const UiElement name = box.find(QStringLiteral("Name"));
    const UiElement rankText = box.find(QStringLiteral("Rank_Text"));
    const UiElement count = box.find(QStringLiteral("Gem_Box/Gem_Num_Text"));
    const UiElement picture = box.find(QStringLiteral("Gem_Box/Gem_Img"));
    const QString gemPicture = Rank_A_Box::gemPicture(gem_type);
    if (load == Load::Reload && user["name_en"].isNull()) {
        name.setText(QStringLiteral("-"));
        if (!gemPicture.isEmpty()) picture.setPicture(gemPicture);
        count.setText(QStringLiteral("-"));
        return;
    }
    if (!user["name_en"].isNull())
        name.setText(studentLine(user, user["name_en"].asText()));
    else if (!user["name_tc"].isNull())
        name.setText(studentLine(user, user["name_tc"].asText()));
    else
        name.setText(QStringLiteral("-"));
    rankText.setText(user["ranking"].asText());
    count.setText(user["gem_num"].asCount());
    if (!gemPicture.isEmpty()) picture.setPicture(gemPicture);
    showPlace(box, rankText,
              load == Load::First ? QStringLiteral("Images/ranking/ranking")
                                  : QStringLiteral("Images/Ranking/ranking"));
}

void RA8_Ranking_A::buildRows(Load load, const QString& gem_type, const JsonNode& students) {
    if (!students.isArray()) return;
    if (load == Load::Reload)
        for (int i = 0; i < students.count(); ++i)
            qCDebug(lcScreens).noquote() << students[i].toJson();
    if (students.count() > 0) hidePanel();
    placeRows(Rank_A_Box, students, 70, 120, 160, [gem_type](ElementScript* row, const JsonNode& s) {
        auto* script = qobject_cast<::Rank_A_Box*>(row);
        if (!script) return;
        script->rank = s["ranking"].asText();
        script->rank_name = studentLine(s, s["name_en"].asText());
        script->gem_num = s["gem_num"].asCount();
        script->gem = gem_type;
    });
}

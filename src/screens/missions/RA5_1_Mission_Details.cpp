#include "RA5_1_Mission_Details.h"

#include "Level_Gem.h"
#include "MissionTags.h"
#include "Navigator.h"
#include "Records.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>

namespace {
// The element itself when it shows text, else its first descendant that does.
UiElement textOf(const UiElement& e) {
    if (e.property("text").isValid()) return e;
    for (const UiElement& c : e.children())
        if (UiElement t = textOf(c)) return t;
    return {};
}
double preferredHeight(const UiElement& e) {
    return textOf(e).property("implicitHeight").toDouble();
}
void setHeight(UiRect* r, double h) {
    if (r) r->setSizeDelta(QPointF(r->sizeDelta().x(), h));
}
} // namespace

void RA5_1_Mission_Details::opening() {
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    Level_Box = find(QStringLiteral("Level_Box"));
    Mission_Level_List = find(QStringLiteral("Mission_Level_List"));
    Date_List = find(QStringLiteral("Date_List"));
    // Batch rewards are a staff task; a student would only meet the server's refusal.
    find(QStringLiteral("BatchReward_btn")).setVisible(!user_info::isStudent());
    if (!ScreenOpening::requireSignedIn()) return;
    const auto m = user_info::mission_dict.constFind(user_info::mission_num);
    if (m == user_info::mission_dict.cend()) {
        qCInfo(lcScreens) << "mission details: no mission under" << user_info::mission_num;
        return;
    }
    const UiElement tyep = find(QStringLiteral("Detalis_Box/Tyep"));
    const QString key = MissionTags::gemKey(m->mission_tag);
    if (!key.isEmpty() && user_info::gem_dict.contains(key)) tyep.setPicture(user_info::gem_dict.value(key).gem_tyep);
    tyep.find(QStringLiteral("Text")).setText(m->mission_tag);
    textOf(find(QStringLiteral("Detalis_Box/Title"))).setText(m->mission_name);
    textOf(find(QStringLiteral("Detalis_Box/Title/Mission_Text"))).setText(m->mission_info);
    textOf(find(QStringLiteral("Detalis_Box/Title/Mission_Text/Date")))
        .setText(m->open_time + QStringLiteral(" - ") + m->close_time);
    buildLevels();
    layoutBox();
}

void RA5_1_Mission_Details::buildLevels() {
    const mission_details& m = user_info::mission_dict[user_info::mission_num];
    double sum = 0;
    for (qsizetype i = 0; i < m.mission_level.size(); ++i) {
        const auto& award = m.mission_level[i].level_award;
        const auto count = std::count_if(award.cbegin(), award.cend(), [](float a) { return a > 0; });
        if (count > 8) continue;
        const bool small = count <= 4;
        const double height = small ? 170 : 270;
        const UiElement copy = Templates::instantiate(small ? Level_Gem_Line_1 : Level_Gem_Line_2, Date_List);
        auto* row = copy.script<Level_Gem>();
        UiRect* r = copy.rect();
        if (!row || !r) continue;
        r->setScale(QVector3D(1, 1, 1));
        row->level_num = qint32(i);
        r->setOffsetMin(QPointF(0, 0));
        r->setOffsetMax(QPointF(0, height));
        r->setAnchoredPosition(QPointF(0, -sum));
        sum += height;
        setHeight(Date_List.rect(), sum + 40);
    }
}

void RA5_1_Mission_Details::layoutBox() {
    const double title = preferredHeight(find(QStringLiteral("Detalis_Box/Title")));
    const double description = preferredHeight(find(QStringLiteral("Title/Mission_Text")));
    const UiElement box = find(QStringLiteral("Level_Box"));
    UiRect* boxRect = box.rect();
    const double boxHeight = boxRect ? boxRect->size().y() : 0;
    const double listHeight = find(QStringLiteral("Mission_Level_List")).property("height").toDouble();
    if (boxRect) {
        boxRect->setScale(QVector3D(1, 1, 1));
        setHeight(boxRect, listHeight + 200);
    }
    UiRect* bg = find(QStringLiteral("Detalis_Background")).rect();
    if (bg) {
        bg->setScale(QVector3D(1, 1, 1));
        setHeight(bg, title + 70 + description + boxHeight + listHeight + 150 + 200);
        qCDebug(lcScreens) << "mission details height" << bg->sizeDelta().y();
    }
}

void RA5_1_Mission_Details::BatchReward() {
    Navigator::open(QStringLiteral("RA5_3_Mission_Batch_Reward"));
}
void RA5_1_Mission_Details::Back_btn() {
    Navigator::open(QStringLiteral("RA5_Mission"));
}
void RA5_1_Mission_Details::Home_btn() {
    ScreenOpening::openHome();
}

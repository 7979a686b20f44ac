#include "Mission.h"

#include "MissionTags.h"
#include "Navigator.h"
#include "Records.h"
#include "TextFit.h"

namespace {
int wholeNumber(const QString& s) {
    return s.trimmed().toInt();
}
} // namespace

void Mission::start() {
    Finished_icon = find(QStringLiteral("Finished_icon"));
    const UiElement tyep = find(QStringLiteral("Mission_Bg_1/Tyep"));
    if (!mission_tag.isEmpty()) {
        const QString key = MissionTags::gemKey(mission_tag);
        if (user_info::gem_dict.contains(key)) tyep.setPicture(user_info::gem_dict.value(key).gem_tyep);
    }
    const UiElement repeat = find(QStringLiteral("Mission_Bg_1/repeat_mission"));
    if (repeat_mission.isEmpty())
        repeat.setVisible(false);
    else
        repeat.find(QStringLiteral("Text")).setText(repeat_mission);
    tyep.find(QStringLiteral("Text")).setText(mission_tag);
    TextExtension::SetTextWithEllipsis(find(QStringLiteral("Mission_Bg_1/Title")), mission_name);
    TextExtension::SetTextWithEllipsis(find(QStringLiteral("Mission_Bg_1/Content")), mission_info);
    find(QStringLiteral("Mission_Bg_1/Date")).setText(open_time + QStringLiteral(" - ") + close_time);
    showRewards();
}

void Mission::showRewards() {
    const bool fixed = std::all_of(mission_reward_min.cbegin(), mission_reward_min.cend(),
                                   [](const QString& s) { return s == QLatin1String("0"); });
    const qsizetype kinds =
        fixed ? mission_reward_max.size() : std::min(mission_reward_min.size(), mission_reward_max.size());
    for (qsizetype j = 0; j < kinds; ++j) {
        if (fixed) {
            if (wholeNumber(mission_reward_max[j]) > 0) fillSlot(int(j), mission_reward_max[j]);
        } else if (wholeNumber(mission_reward_min[j]) > 0 || wholeNumber(mission_reward_max[j]) > 0) {
            fillSlot(int(j), mission_reward_min[j] + QLatin1Char('-') + mission_reward_max[j]);
        }
    }
}

void Mission::fillSlot(int kind, const QString& text) {
    const int slot = gem++;
    if (slot > 7 || kind > 6) return; // more kinds than slots or pictures
    const QString name = QStringLiteral("Reward_gem_%1").arg(slot);
    const UiElement box = find(QStringLiteral("Mission_Bg_1/Mission_Bg_2/Reward_Box"));
    const UiElement s = box.find(name);
    s.setVisible(true);
    s.find(name + QStringLiteral("_Image")).setPicture(QStringLiteral("Images/Gem/gem_%1").arg(kind + 1));
    s.find(name + QStringLiteral("_Text")).setText(text);
}

void Mission::Details_btn() {
    user_info::mission_num = mission_num;
    Mission_settings::mission_id = mission_id;
    Navigator::open(QStringLiteral("RA5_1_Mission_Details"));
}

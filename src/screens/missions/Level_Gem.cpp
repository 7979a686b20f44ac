#include "Level_Gem.h"

#include "Navigator.h"
#include "RA5_2_Mission_Reward.h"
#include "Records.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>

#include <cmath>

QString Level_Gem::awardText(float award) {
    // Beyond 2^24 a float no longer holds every whole number: no amount we can show.
    if (!std::isfinite(award) || std::fabs(award) > 16777216.f) return QStringLiteral("-");
    return QString::number(double(award), 'g', 7);
}

void Level_Gem::start() {
    Redeem_Button = find(QStringLiteral("Redeem_Button"));
    const auto m = user_info::mission_dict.constFind(user_info::mission_num);
    if (m == user_info::mission_dict.cend() || level_num < 0 || level_num >= m->mission_level.size()) return;
    const level& L = m->mission_level[level_num];
    if (user_info::isStudent()) {
        Redeem_Button.setVisible(false);
        // Without the button the slots spread over the whole row.
        for (int k = 1;; ++k) {
            const UiElement slot = find(QStringLiteral("Reward_Gem_Box/Margin/Reward_gem_%1").arg(k));
            UiRect* r = slot.rect();
            if (!r) break;
            const QPointF p = r->anchoredPosition();
            r->setAnchoredPosition(QPointF(p.x() / 3 * 4, p.y()));
        }
    } else {
        Redeem_Button.setVisible(true);
    }
    find(QStringLiteral("Title")).setText(L.level_name);
    for (qsizetype i = 0; i < L.level_award.size(); ++i) {
        const float award = L.level_award[i];
        qCDebug(lcScreens) << "level award" << award;
        if (!(award > 0)) continue;
        const int slot = gem++;
        if (slot > 8 || i > 7) continue;
        const QString name = QStringLiteral("Reward_gem_%1").arg(slot);
        const UiElement s = find(QStringLiteral("Reward_Gem_Box/Margin/") + name);
        s.setVisible(true);
        s.find(name + QStringLiteral("_Image")).setPicture(QStringLiteral("Images/Gem/gem_%1").arg(i + 1));
        s.find(name + QStringLiteral("_Text")).setText(awardText(award));
    }
}

void Level_Gem::GoToMission_Reward_btn() {
    camera_settings::stopCamera();
    RA5_2_Mission_Reward::level_num = level_num;
    Navigator::open(QStringLiteral("RA5_2_Mission_Reward"));
}

#include "Rank_A_Box.h"

#include "Ranking_Filter.h"
#include "Records.h"

QString Rank_A_Box::gemKey(const QString& name) {
    static const QList<QPair<QString, QString>> keys{{QStringLiteral("責任"), QStringLiteral("R")},
                                                     {QStringLiteral("禮儀"), QStringLiteral("E")},
                                                     {QStringLiteral("學業"), QStringLiteral("A")},
                                                     {QStringLiteral("活動"), QStringLiteral("C")},
                                                     {QStringLiteral("健康"), QStringLiteral("H")}};
    for (const auto& [chinese, key] : keys)
        if (chinese == name) return key;
    qCDebug(lcScreens) << "default";
    return {};
}

QString Rank_A_Box::gemPicture(const QString& name) {
    const QString key = gemKey(name);
    return user_info::gem_dict.contains(key) ? user_info::gem_dict.value(key).gem_img : QString();
}

void Rank_A_Box::start() {
    find(QStringLiteral("Name")).setText(rank_name);
    find(QStringLiteral("Gem_Box/Gem_Num_Text")).setText(gem_num);
    if (!gem.isEmpty()) {
        const QString picture = gemPicture(gem);
        if (!picture.isEmpty()) find(QStringLiteral("Gem_Box/Gem_Img")).setPicture(picture);
    }
    const UiElement rankText = find(QStringLiteral("Rank_Text"));
    rankText.setText(rank);
    Ranking_Filter::showPlace(element(), rankText, QStringLiteral("Images/ranking/ranking"));
}

#include "Rank_B_Box.h"

#include "Ranking_Filter.h"

void Rank_B_Box::start() {
    find(QStringLiteral("Name")).setText(rank_name);
    find(QStringLiteral("Gem_Box/Gem_Num_Text")).setText(gem_num);
    const UiElement rankText = find(QStringLiteral("Rank_Text"));
    rankText.setText(rank);
    Ranking_Filter::showPlace(element(), rankText, QStringLiteral("Images/ranking/ranking"));
}

#include "RA7_Select_Ranking.h"

#include "Navigator.h"
#include "ScreenOpening.h"

void RA7_Select_Ranking::opening() {
    Canvas_9_16 = find(QStringLiteral("Canvas_9_16"));
    Canvas_3_4 = find(QStringLiteral("Canvas_3_4"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::showLayoutVariant(this);
    ScreenOpening::applyTallScreenOffsets(this);
    ScreenOpening::requireSignedIn();
}

void RA7_Select_Ranking::Ranking_A_btn() {
    Navigator::open(QStringLiteral("RA8_Ranking_A"));
}
void RA7_Select_Ranking::Ranking_B_btn() {
    Navigator::open(QStringLiteral("RA9_Ranking_B"));
}
void RA7_Select_Ranking::Back_btn() {
    ScreenOpening::openHome();
}
void RA7_Select_Ranking::Home_btn() {
    ScreenOpening::openHome();
}

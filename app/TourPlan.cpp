#include "Tour.h"

// Screens are reached the way a user reaches them where that is one tap (the home's buttons,
// the menu); inner stops are the first row opened, a drop-down open, a dialog.
QList<TourStop> Tour::plan(bool student) {
    const QString home = student ? QStringLiteral("RA3_Main") : QStringLiteral("RAA1_Main");
    QList<TourStop> stops;
    stops << TourStop{home, {}, home, {}};
    stops << TourStop{{}, {QStringLiteral("click:HamburgerMeun_btn")}, home, QStringLiteral("menu")};
    stops << TourStop{{}, {QStringLiteral("click:GoToInfo_btn")}, QStringLiteral("RA10_Info"), {}};
    stops << TourStop{{}, {QStringLiteral("click:Change_Password_btn")}, QStringLiteral("RA12_Change_Password"), {}};
    stops << TourStop{{}, {QStringLiteral("click:GoToChange_Password_btn")}, QStringLiteral("RA12_Change_Password"),
                      QStringLiteral("dialog")};
    if (!student) stops << TourStop{home, {QStringLiteral("call:GoToReward_btn")}, QStringLiteral("RAA2_Select_Reward"), {}};
    // Rankings: the choice, the gem ranking with its grade filter open, the overall ranking.
    stops << TourStop{home, {QStringLiteral("call:GoToRanking_btn")}, QStringLiteral("RA7_Select_Ranking"), {}};
    stops << TourStop{{}, {QStringLiteral("call:Ranking_A_btn")}, QStringLiteral("RA8_Ranking_A"), {}};
    stops << TourStop{{}, {QStringLiteral("click:Grades_Dropdown")}, QStringLiteral("RA8_Ranking_A"), QStringLiteral("filter")};
    stops << TourStop{{}, {QStringLiteral("call:Back_btn"), QStringLiteral("wait:300"), QStringLiteral("call:Ranking_B_btn")},
                      QStringLiteral("RA9_Ranking_B"), {}};
    return stops;
}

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
    return stops;
}

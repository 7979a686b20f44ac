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
    // Plans and reward records: the record list once its later pages have come in.
    if (student) {
        stops << TourStop{home, {QStringLiteral("call:GoToMyPlan_btn")}, QStringLiteral("RA15_My_Plan"), {}};
        stops << TourStop{{}, {QStringLiteral("click:MyPlan_Button_1")}, QStringLiteral("RA15_My_Plan"),
                          QStringLiteral("writing")};
    }
    stops << TourStop{home, {QStringLiteral("call:GoToRecord_btn"), QStringLiteral("wait:2500")},
                      QStringLiteral("RA11_Record"), {}};
    // Shop: the catalogue from the home's gift button, the first product's buy page with two gem
    // kinds allocated and its confirm pop-up (never confirmed), the type list, then the gifts.
    const QString shop = QStringLiteral("RA13_Shop");
    stops << TourStop{home, {QStringLiteral("call:GoToGift_btn")}, shop, {}};
    if (student) {
        stops << TourStop{{},
                          {QStringLiteral("click:Shop_Item/buttonImg"), QStringLiteral("click:Pay_Gem_0/Add_Button"),
                           QStringLiteral("click:Pay_Gem_0/Add_Button"), QStringLiteral("click:Pay_Gem_1/Add_Button")},
                          shop, QStringLiteral("buy")};
        stops << TourStop{{}, {QStringLiteral("click:Buy_btn")}, shop, QStringLiteral("confirm")};
    }
    stops << TourStop{{}, {QStringLiteral("call:Cancel_btn"), QStringLiteral("call:Close_btn"), QStringLiteral("popup:DropDown")},
                      shop, QStringLiteral("types")};
    stops << TourStop{QStringLiteral("RA6_Gift"), {}, QStringLiteral("RA6_Gift"), {}};
    return stops;
}

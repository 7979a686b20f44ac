#include "Tour.h"

#include "CameraFeed.h"
#include "DeploymentSettings.h"

namespace {
// QR reward, batch reward, kiosk setup and kiosk. With --camera-file (scripts/demo-card makes
// one whose card appears after a few seconds) the scanning screens also read it, each once its
// own stop has been pictured, and the tour waits for what the read brings, however long the
// decoder takes.
void staffScanning(QList<TourStop>& stops) {
    const QString choice = QStringLiteral("RAA2_Select_Reward");
    const bool card = !CameraSources::mediaFile().isEmpty();
    stops << TourStop{choice, {QStringLiteral("call:Reward_A_btn")}, QStringLiteral("RAA3_Reward_QR"), {}};
    if (card)
        stops << TourStop{
            {},
            {QStringLiteral("read"), QStringLiteral("reach:RAA4_Reward_Batch"), QStringLiteral("wait:2500")},
            QStringLiteral("RAA4_Reward_Batch"),
            QStringLiteral("scanned")};
    // The page loads in the web view, which the tour's settling does not watch.
    stops << TourStop{choice,
                      {QStringLiteral("call:Reward_B_btn"), QStringLiteral("wait:2500")},
                      QStringLiteral("RAA4_Reward_Batch"),
                      {}};
    stops << TourStop{choice, {QStringLiteral("call:Reward_C_btn")}, QStringLiteral("RAA5_Kiosk_Setup"), {}};
    stops << TourStop{{},
                      {QStringLiteral("click:GemElement_0/add"), QStringLiteral("click:GemElement_0/add"),
                       QStringLiteral("click:GemElement_2/add"), QStringLiteral("type:info=Library corner 圖書館"),
                       QStringLiteral("enter:hr=1"), QStringLiteral("enter:min=30"),
                       QStringLiteral("type:password=2468")},
                      QStringLiteral("RAA5_Kiosk_Setup"),
                      QStringLiteral("filled")};
    stops << TourStop{{}, {QStringLiteral("click:Submit")}, QStringLiteral("RAA6_Kiosk_QR"), {}};
    if (card)
        stops << TourStop{{},
                          {QStringLiteral("read"), QStringLiteral("await:FeedbackPanel")},
                          QStringLiteral("RAA6_Kiosk_QR"),
                          QStringLiteral("feedback")};
    // A kiosk that keeps scans while the network is down: one kept, the count shown, and the
    // question on leaving with it still waiting.
    const bool keeps = Deployment::current().kiosk_offline_queue;
    if (keeps)
        stops << TourStop{{},
                          {QStringLiteral("call:clickOK"), QStringLiteral("network:off"), QStringLiteral("scan:30005"),
                           QStringLiteral("await:KioskWaiting"), QStringLiteral("await:FeedbackPanel")},
                          QStringLiteral("RAA6_Kiosk_QR"),
                          QStringLiteral("scan kept")};
    stops << TourStop{
        {},
        {QStringLiteral("call:Back_btn"), QStringLiteral("type:passcode=1357"), QStringLiteral("call:ClickConfirm")},
        QStringLiteral("RAA6_Kiosk_QR"),
        QStringLiteral("wrong pass code")};
    if (keeps) {
        stops << TourStop{{},
                          {QStringLiteral("type:passcode=2468"), QStringLiteral("call:ClickConfirm"),
                           QStringLiteral("await:KioskLeavePanel")},
                          QStringLiteral("RAA6_Kiosk_QR"),
                          QStringLiteral("scans waiting")};
        stops << TourStop{{},
                          {QStringLiteral("click:LeaveForLater"), QStringLiteral("network:on")},
                          QStringLiteral("RAA5_Kiosk_Setup"),
                          QStringLiteral("left")};
        return;
    }
    stops << TourStop{{},
                      {QStringLiteral("type:passcode=2468"), QStringLiteral("call:ClickConfirm")},
                      QStringLiteral("RAA5_Kiosk_Setup"),
                      QStringLiteral("left")};
}
} // namespace

// Screens are reached the way a user reaches them where that is one tap (the home's buttons,
// the menu); inner stops are the first row opened, a drop-down open, a dialog.
QList<TourStop> Tour::plan(bool student) {
    const QString home = student ? QStringLiteral("RA3_Main") : QStringLiteral("RAA1_Main");
    QList<TourStop> stops;
    stops << TourStop{home, {}, home, {}};
    stops << TourStop{{}, {QStringLiteral("click:HamburgerMeun_btn")}, home, QStringLiteral("menu")};
    stops << TourStop{{}, {QStringLiteral("click:GoToInfo_btn")}, QStringLiteral("RA10_Info"), {}};
    stops << TourStop{{}, {QStringLiteral("click:Change_Password_btn")}, QStringLiteral("RA12_Change_Password"), {}};
    stops << TourStop{{},
                      {QStringLiteral("click:GoToChange_Password_btn")},
                      QStringLiteral("RA12_Change_Password"),
                      QStringLiteral("dialog")};
    if (!student)
        stops << TourStop{home, {QStringLiteral("call:GoToReward_btn")}, QStringLiteral("RAA2_Select_Reward"), {}};
    // Missions: the list, a tag chosen, the drop-down open, the first mission's details and
    // (staff) the reward pages of its first level and of the whole mission; then the plan.
    stops << TourStop{home, {QStringLiteral("call:GoToMission_btn")}, QStringLiteral("RA5_Mission"), {}};
    stops << TourStop{{}, {QStringLiteral("call:nextTag")}, QStringLiteral("RA5_Mission"), QStringLiteral("tag")};
    stops << TourStop{{},
                      {QStringLiteral("popup:DropDown"), QStringLiteral("wait:300")},
                      QStringLiteral("RA5_Mission"),
                      QStringLiteral("dropdown")};
    stops << TourStop{QStringLiteral("RA5_Mission"),
                      {QStringLiteral("click:List/Details_btn")},
                      QStringLiteral("RA5_1_Mission_Details"),
                      {}};
    if (!student) {
        stops << TourStop{{},
                          {QStringLiteral("click:Date_List/Redeem_Button"), QStringLiteral("wait:3000")},
                          QStringLiteral("RA5_2_Mission_Reward"),
                          {}};
        stops << TourStop{QStringLiteral("RA5_1_Mission_Details"),
                          {QStringLiteral("click:BatchReward_btn"), QStringLiteral("wait:3000")},
                          QStringLiteral("RA5_3_Mission_Batch_Reward"),
                          {}};
    }
    stops << TourStop{
        home, {QStringLiteral("call:GoToPlan_btn"), QStringLiteral("wait:3000")}, QStringLiteral("RA4_Plan"), {}};
    // Plans and reward records: the record list once its later pages have come in.
    if (student) {
        stops << TourStop{home, {QStringLiteral("call:GoToMyPlan_btn")}, QStringLiteral("RA15_My_Plan"), {}};
        stops << TourStop{
            {}, {QStringLiteral("click:MyPlan_Button_1")}, QStringLiteral("RA15_My_Plan"), QStringLiteral("writing")};
    }
    stops << TourStop{
        home, {QStringLiteral("call:GoToRecord_btn"), QStringLiteral("wait:2500")}, QStringLiteral("RA11_Record"), {}};
    // Shop: the catalogue from the home's gift button, the first product's buy page with two gem
    // kinds allocated and its confirm pop-up (never confirmed), the type list, then the gifts.
    const QString shop = QStringLiteral("RA13_Shop");
    stops << TourStop{home, {QStringLiteral("call:GoToGift_btn")}, shop, {}};
    if (student) {
        stops << TourStop{{},
                          {QStringLiteral("click:Shop_Item/buttonImg"), QStringLiteral("click:Pay_Gem_0/Add_Button"),
                           QStringLiteral("click:Pay_Gem_0/Add_Button"), QStringLiteral("click:Pay_Gem_1/Add_Button")},
                          shop,
                          QStringLiteral("buy")};
        stops << TourStop{{}, {QStringLiteral("click:Buy_btn")}, shop, QStringLiteral("confirm")};
    }
    stops << TourStop{
        {},
        {QStringLiteral("call:Cancel_btn"), QStringLiteral("call:Close_btn"), QStringLiteral("popup:DropDown")},
        shop,
        QStringLiteral("types")};
    stops << TourStop{QStringLiteral("RA6_Gift"), {}, QStringLiteral("RA6_Gift"), {}};
    // Rankings: the choice, the gem ranking with its grade filter open, the overall ranking.
    stops << TourStop{home, {QStringLiteral("call:GoToRanking_btn")}, QStringLiteral("RA7_Select_Ranking"), {}};
    stops << TourStop{{}, {QStringLiteral("call:Ranking_A_btn")}, QStringLiteral("RA8_Ranking_A"), {}};
    stops << TourStop{
        {}, {QStringLiteral("click:Grades_Dropdown")}, QStringLiteral("RA8_Ranking_A"), QStringLiteral("filter")};
    stops << TourStop{
        {},
        {QStringLiteral("call:Back_btn"), QStringLiteral("wait:300"), QStringLiteral("call:Ranking_B_btn")},
        QStringLiteral("RA9_Ranking_B"),
        {}};
    if (!student) staffScanning(stops);
    return stops;
}

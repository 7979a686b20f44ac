#pragma once
// How the hostile answer table reads each screen, waits for it to settle and gets it to its
// request; the table itself is in test_hostile_screens_cases_*.cpp.

#include "test_hostile_screens_env.h"

namespace hostile_test {
// ---- the screens' views ----

inline QString shopView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QString price = QStringLiteral("none");
    for (const UiElement& c : list.children())
        if (c.name() == QLatin1String("Shop_Item") && c.isShown()) {
            // The buy page shows the price of the first row.
            if (auto* item = c.script<Shop_Item>()) item->Buy_Detailed_btn();
            price = t.find(QStringLiteral("Price/Price_Text")).text() + QLatin1Char(' ') +
                    c.find(QStringLiteral("Stock_Text")).text();
            script<RA13_Shop>(t)->Close_btn();
            break;
        }
    return QStringLiteral("panel %1; rows %2; options %3; price %4")
        .arg(panelText(t.find(QStringLiteral("itemBox"))))
        .arg(namedChildren(list, QStringLiteral("Shop_Item")))
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(price);
}
inline QString giftView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList nums;
    for (const UiElement& c : list.children())
        if (c.name() == QLatin1String("Gift") && c.isShown())
            nums << c.find(QStringLiteral("bg/Num_Text")).text() + c.find(QStringLiteral("img_bg/Num_Text")).text();
    return QStringLiteral("panel %1; rows %2; options %3; stock [%4]")
        .arg(panelText(t.find(QStringLiteral("MessageBox"))))
        .arg(nums.size())
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(nums.join(','));
}
inline QString buyView(TestShell& t) {
    QStringList held;
    for (const QString& n : user_info::gem_num)
        held << n;
    return QStringLiteral("dialog %1; gems %2; rows %3")
        .arg(dialogOrNone(t), held.join(','))
        .arg(namedChildren(t.find(QStringLiteral("List")), QStringLiteral("Shop_Item")));
}
inline QString missionView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    static const QRegularExpression slot(QStringLiteral("^Reward_gem_\\d+_Text$"));
    return QStringLiteral("panel %1; rows %2; options %3; rewards [%4]; kept %5")
        .arg(t.find(QStringLiteral("MessageBox")).isShown() ? t.find(QStringLiteral("MessageBox")).textBelow().text()
                                                            : QStringLiteral("none"))
        .arg(list.children().size())
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(shownTexts(list, slot).join(','))
        .arg(user_info::mission_dict.size());
}
inline QString detailsView(TestShell& t) {
    if (t.navigator().currentName() != QLatin1String("RA5_1_Mission_Details")) return missionView(t);
    static const QRegularExpression slot(QStringLiteral("^Reward_gem_\\d+_Text$"));
    const UiElement list = t.find(QStringLiteral("Date_List"));
    return QStringLiteral("levels %1; awards [%2]").arg(list.children().size()).arg(shownTexts(list, slot).join(','));
}
inline QString recordView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList gems;
    int boxes = 0;
    for (const UiElement& b : list.children()) {
        if (b.name() != QLatin1String("Record_msgbox")) continue;
        ++boxes;
        if (boxes == 1)
            for (const UiElement& row : b.find(QStringLiteral("List")).children())
                gems << row.find(QStringLiteral("Gem_Text")).text();
    }
    const UiElement status = t.find(QStringLiteral("DateBox"));
    return QStringLiteral("status %1; boxes %2; gems [%3]")
        .arg(status.isShown() ? status.text() : QStringLiteral("none"))
        .arg(boxes)
        .arg(gems.join(','));
}
inline QString planView(TestShell& t) {
    const QList<MyPlan*> rows = planRows(t);
    MyPlan* first = rows.value(0);
    return QStringLiteral("dialog %1; rows %2; first %3")
        .arg(dialogOrNone(t))
        .arg(rows.size())
        .arg(first ? first->plan + QLatin1Char('/') + first->plan_id : QStringLiteral("none"));
}
inline QString rankView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList counts;
    int rows = 0;
    for (const UiElement& c : list.children())
        if (c.name().startsWith(QLatin1String("Rank_"))) {
            ++rows;
            counts << c.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text();
        }
    const UiElement own = t.find(QStringLiteral("MyRank_A_Box")) ? t.find(QStringLiteral("MyRank_A_Box"))
                                                                 : t.find(QStringLiteral("MyRank_B_Box"));
    const UiElement panel = t.find(QStringLiteral("MessageBox"));
    return QStringLiteral("panel %1; rows %2; counts [%3]; own %4")
        .arg(panel.isShown() ? panel.text() : QStringLiteral("none"))
        .arg(rows)
        .arg(counts.join(','))
        .arg(own.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text());
}
inline QString filterView(TestShell& t) {
    const UiElement panel = t.find(QStringLiteral("MessageBox"));
    return QStringLiteral("panel %1; grades [%2]; classes [%3]")
        .arg(panel.isShown() ? panel.text() : QStringLiteral("none"))
        .arg(t.find(QStringLiteral("Grades_Dropdown")).property("options").toStringList().join(','))
        .arg(t.find(QStringLiteral("Class_Dropdown")).property("options").toStringList().join(','));
}
inline QString passwordView(TestShell& t) {
    const UiElement d = lastDialog(t);
    return QStringLiteral("dialog %1; closable %2")
        .arg(dialogOrNone(t))
        .arg(d ? (d.find(QStringLiteral("close_btn")).isShown() ? "yes" : "no") : "-");
}
inline QString kioskSetupView(TestShell& t) {
    auto* s = script<RAA5_Kiosk_Setup>(t);
    return QStringLiteral("screen %1; submitting %2; kiosk %3")
        .arg(t.navigator().currentName(), s ? (s->isSubmitting ? "yes" : "no") : "-",
             s ? QStringLiteral("-") : RAA6_Kiosk_QR::kioskId);
}
inline QString scanView(TestShell& t) {
    auto* s = script<RAA6_Kiosk_QR>(t);
    if (!s) return QStringLiteral("gone");
    return QStringLiteral("feedback %1; message %2; paused %3")
        .arg(s->FeedbackPanel.isShown() ? (s->FailMessage.isShown() ? "fail" : "success") : "none",
             s->FailMessage.isShown() ? s->FailMessage.text() : QStringLiteral("none"), s->paused ? "yes" : "no");
}

// Until every request that reached the server was answered and handled, nothing is on the
// wire and the overlay is closed.
inline bool settled(LoopbackServer& server) {
    return QTest::qWaitFor(
        [&] {
            int asked = 0;
            for (const RecordedRequest& r : server.requests())
                asked += r.path.startsWith(QLatin1String("/api/"));
            const UiElement overlay = Data_MessageBox::MessageBox;
            return asked > 0 && routinesEnded == asked &&
                   Transport::instance()->findChildren<QNetworkReply*>().isEmpty() && !overlay.isShown();
        },
        10000);
}

// ---- getting the screens to their request ----

inline bool openScreen(TestShell& t, const char* name) {
    return t.open(QString::fromLatin1(name));
}

inline bool openShopWith(LoopbackServer& s, TestShell& t, const QString& types, const QString& list) {
    if (!types.isNull()) s.answerSealed(kTypes, types);
    if (!list.isNull()) s.answerSealed(kList, list);
    // The type answer comes last, so the rows on screen are those of the list request it starts.
    s.delay(kTypes, 120);
    return openScreen(t, "RA13_Shop");
}

// The table, in two halves: the shop, gifts, missions and records; the plans, rankings, the
// password change and the kiosk.
QList<Case> shopMissionAndRecordCases();
QList<Case> planRankingAndKioskCases();
inline QList<Case> cases() {
    return shopMissionAndRecordCases() + planRankingAndKioskCases();
}
} // namespace hostile_test

// The mission details and the page screens: levels, a redeem that loads its page, offline and
// signed out, the menu and the way back, and pictures of the list.

#include "test_missions_env.h"

using namespace missions_test;

class TestMissionsDetails : public MissionsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void detailsLevels_data() {
        QTest::addColumn<QString>("identity");
        QTest::newRow("student") << "3";
        QTest::newRow("staff") << "2";
    }
    void detailsLevels() {
        QFETCH(QString, identity);
        user_info::identity = identity;
        TestShell t;
        const QJsonArray levels{lvl("One", {10, 0, 5, 0, 0}), lvl("Two", {2.5, 1, 0, 0, 0}),
                                lvl("Three", {1, 1, 1, 1, 1}), lvl("Too many", {1, 1, 1, 1, 1, 1, 1, 1, 1})};
        QVERIFY(openList(t, {task("17", zeros(), zeros(), "學業", levels)}));
        QVERIFY(rows(t).first().find("Details_btn"));
        QVERIFY(t.tap(rows(t).first().find("Details_btn")));
        QVERIFY(t.waitFor("RA5_1_Mission_Details"));
        QCOMPARE(Mission_settings::mission_id, QStringLiteral("17"));
        QCOMPARE(t.find("Detalis_Box/Title").text(), QStringLiteral("Mission 17"));
        QCOMPARE(t.find("Detalis_Box/Tyep/Text").text(), QStringLiteral("Academics"));
        QCOMPARE(t.find("Detalis_Box/Tyep").picture(), QStringLiteral("Images/Mission/label_3"));
        QList<UiElement> r;
        for (const UiElement& c : t.find("Date_List").children())
            r << c;
        QCOMPARE(r.size(), 3); // more than eight kinds makes no row
        QCOMPARE(r[0].name(), QStringLiteral("Level_Gem_Line_1"));
        QCOMPARE(r[2].name(), QStringLiteral("Level_Gem_Line_2"));
        QCOMPARE(r[1].rect()->anchoredPosition(), QPointF(0, -170));
        QCOMPARE(r[2].rect()->anchoredPosition(), QPointF(0, -340));
        QCOMPARE(t.find("Date_List").rect()->sizeDelta().y(), 650.0);
        for (const UiElement& e : r)
            QTRY_VERIFY(e.script<Level_Gem>()->started());
        QCOMPARE(r[0].find("Reward_gem_2_Image").picture(), QStringLiteral("Images/Gem/gem_3"));
        QCOMPARE(r[0].find("Reward_gem_1_Text").text(), QStringLiteral("10"));
        QCOMPARE(r[0].find("Reward_gem_2_Text").text(), QStringLiteral("5"));
        QCOMPARE(r[1].find("Reward_gem_1_Text").text(), QStringLiteral("2.5"));
        const bool student = identity == "3";
        QCOMPARE(r[0].find("Redeem_Button").isShown(), !student);
        // The second slot sits at 150 in the design; without the button it spreads to 200.
        QCOMPARE(r[0].find("Reward_gem_2").rect()->anchoredPosition().x(), student ? 200.0 : 150.0);
        QCOMPARE(t.find("BatchReward_btn").isShown(), !student);
        QVERIFY(!t.savePng("mission_details_" + identity).isEmpty());
    }

    // Level 3 of mission 17, by user 5 of a school whose id needs escaping.
    void redeemOfTheThirdLevelLoadsItsPage() {
        user_info::identity = "1";
        user_info::user_id = "5";
        user_info::school_id = "S &1+";
        TestShell t;
        const QJsonArray levels{lvl("A", {1, 0, 0, 0, 0}), lvl("B", {2, 0, 0, 0, 0}), lvl("C", {3, 0, 0, 0, 0})};
        QVERIFY(openList(t, {task("17", zeros(), zeros(), "責任", levels)}));
        QVERIFY(t.tap(rows(t).first().find("Details_btn")));
        QVERIFY(t.waitFor("RA5_1_Mission_Details"));
        UiElement third = t.find("Date_List").children().value(2);
        QTRY_VERIFY(third.script<Level_Gem>()->started());
        QVERIFY(t.tap(third.find("Redeem_Button")));
        QVERIFY(t.waitFor("RA5_2_Mission_Reward"));
        auto* page = qobject_cast<WebPageScreen*>(t.navigator().currentScript());
        QVERIFY(page && page->webView);
        QCOMPARE(page->webView->url().toString(QUrl::FullyEncoded),
                 Deployment::current().web_base.chopped(Deployment::current().web_base.endsWith('/') ? 1 : 0) +
                     "/Mission/index_en.php?sid=S%20%261%2B&tid=17&uid=5&level=2");
        QVERIFY(page->webView->isShown());
        QVERIFY(!page->webView->backKeyHandling());
        QCOMPARE(page->webView->cacheClears(), 1);
        QCOMPARE(page->webView->followed(), t.find("myUITransform").item());
    }

    void offlineAndSignedOut_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("endsOn");
        QTest::newRow("plan offline") << "RA4_Plan" << false << true << "RA4_Plan";
        QTest::newRow("reward offline") << "RA5_2_Mission_Reward" << false << true << "RA5_2_Mission_Reward";
        QTest::newRow("batch offline") << "RA5_3_Mission_Batch_Reward" << false << true << "RA5_3_Mission_Batch_Reward";
        QTest::newRow("plan signed out") << "RA4_Plan" << true << false << "RA2_Login";
        QTest::newRow("reward signed out") << "RA5_2_Mission_Reward" << true << false << "RA5_2_Mission_Reward";
        QTest::newRow("batch signed out")
            << "RA5_3_Mission_Batch_Reward" << true << false << "RA5_3_Mission_Batch_Reward";
    }
    void offlineAndSignedOut() {
        QFETCH(QString, screen);
        QFETCH(bool, online);
        QFETCH(bool, signedIn);
        QFETCH(QString, endsOn);
        network.set(online);
        if (!signedIn) user_info::user_id.clear();
        TestShell t;
        QVERIFY(t.open(screen));
        QVERIFY(t.waitFor(endsOn));
        if (endsOn != screen) return;
        auto* page = qobject_cast<WebPageScreen*>(t.navigator().currentScript());
        QVERIFY(page);
        QVERIFY(!page->webView); // no panel, nothing loaded
        QCOMPARE(t.find("DateBox").isShown(), !online);
        if (!online) QCOMPARE(t.find("DateBox/DateBox_Text").text(), Language::text("msg01_1"));
    }

    void menuHidesThePanelAndBackGoesHome_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("plan") << "RA4_Plan" << QSize(540, 960);
        QTest::newRow("reward tall") << "RA5_2_Mission_Reward" << QSize(540, 960);
        QTest::newRow("batch wide") << "RA5_3_Mission_Batch_Reward" << QSize(600, 800);
    }
    void menuHidesThePanelAndBackGoesHome() {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        TestShell t(window);
        QVERIFY(t.open(screen));
        const UiElement box = t.find("web_box");
        QVERIFY(box.isShown());
        if (screen != "RA4_Plan") {
            const bool tall = window.height() * 9 == window.width() * 16;
            QCOMPARE(t.find("BottomButton").rect()->scale().x(), tall ? 1.0f : 0.75f);
            if (!tall) QCOMPARE(t.find("ControllerSize").rect()->offsetMin(), QPointF(0, 90));
        }
        QVERIFY(!t.savePng("mission_page_" + screen).isEmpty());
        t.find("Left_meun").setVisible(true);
        QTRY_VERIFY(!box.isShown());
        t.find("Left_meun").setVisible(false);
        QTRY_VERIFY(box.isShown());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QGuiApplication::sendEvent(&t.window(), &press);
        QGuiApplication::sendEvent(&t.window(), &release);
        QVERIFY(t.waitFor("RA3_Main")); // home, not the screen before
    }

    void pngsOfTheList_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tall") << QSize(540, 960);
        QTest::newRow("wide") << QSize(600, 800);
    }
    void pngsOfTheList() {
        QFETCH(QSize, window);
        TestShell t(window);
        const QString longName(200, 'W');
        QJsonObject lengthy = task("2", nums({1, 0, 1, 0, 0}), nums({10, 0, 20, 0, 0}), "禮儀", {}, "Every day");
        lengthy["name"] = longName;
        lengthy["info"] = QString("A description that goes on and on ").repeated(10);
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 1, 1, 1, 1}), "健康"), lengthy}));
        const UiElement row = rows(t)[1];
        QTRY_VERIFY(row.script<Mission>()->started());
        // Long texts are cut to their boxes.
        QVERIFY(row.find("Mission_Bg_1/Title").text().endsWith(QChar(0x2026)));
        QVERIFY(row.find("Mission_Bg_1/Title").text().size() < longName.size());
        QCOMPARE(row.find("Mission_Bg_1/repeat_mission/Text").text(), QStringLiteral("Every day"));
        QVERIFY(!t.savePng(window.width() == 540 ? "mission_list_tall" : "mission_list_wide").isEmpty());
    }
};

QTEST_MAIN(TestMissionsDetails)
#include "test_missions_details.moc"

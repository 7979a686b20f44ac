// The staff home and the reward choice against the loopback server: the school's gem kinds,
// the gem tables they fill, failure dialogs, entries, and both shapes.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Shapes.h"

#include "Pictures.h"
#include "RAA1_Main.h"
#include "UiRect.h"
#include "WebPanel.h"

using namespace home_test;

namespace {
const QString kGems = QString::fromLatin1(endpointPath(Endpoint::SchoolGems));
const QSize kTall(540, 960), kWide(600, 800);
QString shapeName(const QSize& s) {
    return s == kTall ? "tall" : "wide";
}
} // namespace

class TestStaff : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA3_Main", "RA4_Plan", "RA5_Mission", "RA13_Shop", "RA7_Select_Ranking",
                        "RA11_Record", "RAA3_Reward_QR", "RAA4_Reward_Batch", "RAA5_Kiosk_Setup"});
        // The reward page is a real screen now; its web panel stays without a view here.
        WebPanel::installMaker([](QObject* owner) { return new WebPanel(owner); });
    }
    void init() { signIn(QStringLiteral("2")); }

    void homeFillsTheGemTables_data() { bothShapes(kTall, kWide); }
    void homeFillsTheGemTables() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        user_info::gem_num = {"3", "4", "5", "6", "7"};
        // No counts in this answer: staff hold no gems.
        env.server->answerSealed(kGems,
                                 gemAnswer({"Responsibility", "etiquette", "Academics", "Co-curriculars", "Health"}, {},
                                           {"Own it", "Be kind", "Learn", "Join in", "Stay well"}));
        TestShell t(window);
        const int checks = versionChecks();
        QVERIFY(t.open("RAA1_Main"));
        QCOMPARE(versionChecks(), checks + 1);
        QVERIFY(t.find(canvasName(window)).isShown());
        QCOMPARE(t.find(canvasName(window) + "/Name_Text").text(), QStringLiteral("Chan Siu Ming Teacher"));
        QVERIFY(env.routineDone(kGems));
        const QStringList keys{"R", "E", "A", "C", "H"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(user_info::gem_name[i], keys[i]);
            QCOMPARE(user_info::gem_num[i], QStringLiteral("0"));
            QCOMPARE(t.find(canvasName(window) + QStringLiteral("/Gem_%1/Gem_Name").arg(i + 1)).text(), keys[i]);
        }
        QCOMPARE(user_info::gem_info[1], QStringLiteral("Be kind"));
        QCOMPARE(user_info::gem_dict.value("E").gem_img, QStringLiteral("Images/Gem/gem_2"));
        const RecordedRequest r = env.server->requests(kGems).first();
        QCOMPARE(r.scheme, QStringLiteral("http"));
        QCOMPARE(r.fields.keys(), QStringList{"school_id"});
        QCOMPARE(r.field("school_id"), user_info::school_id);
        QVERIFY(!t.savePng("home_staff_" + shapeName(window)).isEmpty());
    }

    void failuresLeaveTheTables_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("status 404") << envelope(true, "x") << 404
                                    << "Unable to connect to the server, please try again later";
        QTest::newRow("no data") << envelope(false, QJsonValue(), "No Data Available") << 200 << "No related records";
        QTest::newRow("other refusal") << envelope(false, QJsonValue(), "Bad school") << 200
                                       << "Please try again later";
        QTest::newRow("empty result") << envelope(true, "") << 200 << "No related records";
    }
    void failuresLeaveTheTables() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, dialog);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kGems, answer, status);
        TestShell t(kTall);
        QVERIFY(t.open("RAA1_Main"));
        QVERIFY(env.routineDone(kGems));
        QCOMPARE(dialogText(t), dialog);
        QCOMPARE(user_info::gem_name[0], QStringLiteral("gem1"));
        QCOMPARE(user_info::gem_info[0], QStringLiteral("gem_info_1"));
        QVERIFY(user_info::gem_dict.isEmpty());
        QCOMPARE(t.find("Canvas_9_16/Gem_1/Gem_Name").text(), QStringLiteral("gem1"));
    }

    void profilePicture_data() {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("picture");
        const QString laidOut = Pictures::url("Images/Gem/gem_7").toString();
        QTest::newRow("1") << "1"
                           << "Images/profile1";
        QTest::newRow("2") << "2"
                           << "Images/profile2";
        QTest::newRow("0 keeps the picture") << "0" << laidOut;
        QTest::newRow("empty keeps the picture") << "" << laidOut;
    }
    void profilePicture() {
        QFETCH(QString, gender);
        QFETCH(QString, picture);
        SG_OPEN_ENV(env);
        signIn("2", gender);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {}));
        TestShell t(kWide);
        QVERIFY(t.open("RAA1_Main"));
        QCOMPARE(t.find("Canvas_3_4/Profile_img").picture(), picture);
    }

    void notSignedInSendsNothing() {
        SG_OPEN_ENV(env);
        user_info::user_id.clear();
        TestShell t(kTall);
        QVERIFY(t.navigator().request("RAA1_Main"));
        QVERIFY(t.waitFor("RA2_Login"));
        QTest::qWait(100);
        QVERIFY(env.server->requests(kGems).isEmpty());
    }

    void entries_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("target");
        QTest::newRow("home: plan") << "RAA1_Main"
                                    << "GoToPlan_btn"
                                    << "2"
                                    << "RA4_Plan";
        QTest::newRow("home: missions") << "RAA1_Main"
                                        << "GoToMission_btn"
                                        << "2"
                                        << "RA5_Mission";
        QTest::newRow("home: shop") << "RAA1_Main"
                                    << "GoToGift_btn"
                                    << "2"
                                    << "RA13_Shop";
        QTest::newRow("home: rankings") << "RAA1_Main"
                                        << "GoToRanking_btn"
                                        << "2"
                                        << "RA7_Select_Ranking";
        QTest::newRow("home: reward") << "RAA1_Main"
                                      << "GoToReward_btn"
                                      << "2"
                                      << "RAA2_Select_Reward";
        QTest::newRow("home: records") << "RAA1_Main"
                                       << "GoToRecord_btn"
                                       << "2"
                                       << "RA11_Record";
        QTest::newRow("choice: QR") << "RAA2_Select_Reward"
                                    << "Reward_A_btn"
                                    << "2"
                                    << "RAA3_Reward_QR";
        QTest::newRow("choice: batch") << "RAA2_Select_Reward"
                                       << "Reward_B_btn"
                                       << "2"
                                       << "RAA4_Reward_Batch";
        QTest::newRow("choice: kiosk") << "RAA2_Select_Reward"
                                       << "Reward_C_btn"
                                       << "1"
                                       << "RAA5_Kiosk_Setup";
        QTest::newRow("choice: back") << "RAA2_Select_Reward"
                                      << "Back_btn"
                                      << "3"
                                      << "RAA1_Main";
        QTest::newRow("choice: home, staff") << "RAA2_Select_Reward"
                                             << "Home_btn"
                                             << "2"
                                             << "RAA1_Main";
        QTest::newRow("choice: home, student") << "RAA2_Select_Reward"
                                               << "Home_btn"
                                               << "3"
                                               << "RA3_Main";
    }
    void entries() {
        QFETCH(QString, screen);
        QFETCH(QString, handler);
        QFETCH(QString, identity);
        QFETCH(QString, target);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {}));
        user_info::identity = identity;
        TestShell t(kWide);
        QVERIFY(t.open(screen));
        const UiElement button = t.find("Canvas_3_4/" + handler);
        QVERIFY(button);
        // The home asks for the gem counts; its loading overlay takes taps until the answer is in.
        if (screen == QLatin1String("RAA1_Main")) QVERIFY(env.routineDone(kGems));
        QVERIFY(t.tap(button));
        QVERIFY(t.waitFor(target));
    }

    void rewardChoiceShapes_data() { bothShapes(kTall, kWide); }
    void rewardChoiceShapes() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        TestShell t(window);
        const int checks = versionChecks();
        QVERIFY(t.open("RAA2_Select_Reward"));
        QCOMPARE(versionChecks(), checks + 1);
        QCOMPARE(t.find("Canvas_9_16").isShown(), window == kTall);
        QCOMPARE(t.find("Canvas_3_4").isShown(), window == kWide);
        QCOMPARE(t.find("Background").rect()->offsetMax(), QPointF(0, window == kTall ? -150 : 0));
        QTest::qWait(100);
        QVERIFY(env.server->requests().isEmpty());
        QVERIFY(!t.savePng("reward_choice_" + shapeName(window)).isEmpty());
    }
};

QTEST_MAIN(TestStaff)
#include "test_staff.moc"

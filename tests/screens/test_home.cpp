// The student home against the loopback server: counts before and after the gem answer, the
// gem tables it fills, the profile picture, the failure dialogs and the entries.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Shapes.h"

#include "Pictures.h"
#include "RA3_Main.h"
#include "UiRect.h"

#include <QJsonArray>

using namespace home_test;

namespace {
const QString kGems = QString::fromLatin1(endpointPath(Endpoint::UserGems));
const QSize kTall(540, 960), kWide(600, 800);

QString countOf(TestShell& t, const QSize& s, int i) {
    return t.find(canvasName(s) + QStringLiteral("/Gem_%1/Gem_Count").arg(i)).text();
}
} // namespace

class TestHome : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        prepareScreens(
            {"RA2_Login", "RA4_Plan", "RA5_Mission", "RA13_Shop", "RA7_Select_Ranking", "RA11_Record", "RA15_My_Plan"});
    }
    void init() { signIn(QStringLiteral("3")); }

    void firstVisitShowsZeroThenTheServersCounts_data() { bothShapes(kTall, kWide); }
    void firstVisitShowsZeroThenTheServersCounts() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {12, 8, 15, 6, 9}));
        env.server->delay(kGems, 1500);
        TestShell t(window);
        const int checks = versionChecks();
        QVERIFY(t.open("RA3_Main"));
        QCOMPARE(versionChecks(), checks + 1);
        QCOMPARE(t.find(canvasName(window)).isShown(), true);
        QCOMPARE(t.find(canvasName(window) + "/Name_Text").text(), QStringLiteral("Chan Siu Ming 4B(12)"));
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(countOf(t, window, i), QStringLiteral("0"));
        QVERIFY(Data_MessageBox::MessageBox.isShown());
        QVERIFY(env.routineDone(kGems));
        const QStringList expected{"12", "8", "15", "6", "9"};
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(countOf(t, window, i), expected[i - 1]);
        QCOMPARE(user_info::gem_num[2], QStringLiteral("15"));
        QCOMPARE(user_info::gem_info[4], QStringLiteral("About Health"));
        // Sent over the secured scheme, fields in order.
        const RecordedRequest r = env.server->requests(kGems).first();
        QCOMPARE(r.scheme, QStringLiteral("https"));
        QVERIFY(r.sealed);
        QCOMPARE(r.fields.keys().size(), 2);
        QVERIFY(r.json.indexOf("\"user_id\"") < r.json.indexOf("\"school_id\""));
        QCOMPARE(r.field("user_id"), user_info::user_id);
        QCOMPARE(r.field("school_id"), user_info::school_id);
        QVERIFY(!t.savePng(QStringLiteral("home_student_") + (window == kTall ? "tall" : "wide")).isEmpty());
    }

    void countsAsSent_data() {
        QTest::addColumn<QJsonValue>("num");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number") << QJsonValue(23) << "23"
                                << "23";
        QTest::newRow("text") << QJsonValue("7") << "7"
                              << "7";
        QTest::newRow("zero") << QJsonValue(0) << "0"
                              << "0";
        QTest::newRow("empty text") << QJsonValue("") << "-"
                                    << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "-" << QString();
        QTest::newRow("an object") << QJsonValue(QJsonObject{{"x", 1}}) << "-"
                                   << "-";
        QTest::newRow("1e+308") << QJsonValue(1e308) << "-"
                                << "-";
        QTest::newRow("a fraction") << QJsonValue(2.5) << "-"
                                    << "-";
        QTest::newRow("a word") << QJsonValue("many") << "-"
                                << "-";
    }
    void countsAsSent() {
        QFETCH(QJsonValue, num);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {1, num, 3, 4, 5}));
        TestShell t(kTall);
        QVERIFY(t.open("RA3_Main"));
        QVERIFY(env.routineDone(kGems));
        QCOMPARE(countOf(t, kTall, 2), shown);
        QCOMPARE(countOf(t, kTall, 1), QStringLiteral("1"));
        QCOMPARE(user_info::gem_num[1], stored);
    }

    void namesGiveKeysAndLabels_data() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("as the school writes them") << englishNames();
        QTest::newRow("lower case") << QStringList{"responsibility", "etiquette", "academics", "co-curriculars",
                                                   "health"};
    }
    void namesGiveKeysAndLabels() {
        QFETCH(QStringList, names);
        SG_OPEN_ENV(env);
        user_info::gem_dict.insert("stale", gem_settings("Images/Gem/gem_7", "Images/Mission/label_1"));
        env.server->answerSealed(kGems, gemAnswer(names, {1, 2, 3, 4, 5}));
        TestShell t(kWide);
        QVERIFY(t.open("RA3_Main"));
        QVERIFY(env.routineDone(kGems));
        const QStringList keys{"R", "E", "A", "C", "H"};
        QCOMPARE(user_info::gem_dict.keys(), QStringList({"A", "C", "E", "H", "R"}));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(user_info::gem_name[i], keys[i]);
            QCOMPARE(user_info::gem_name_s[i], keys[i]);
            QCOMPARE(t.find(QStringLiteral("Canvas_3_4/Gem_%1/Gem_Name").arg(i + 1)).text(), keys[i]);
            QCOMPARE(user_info::gem_dict.value(keys[i]).gem_img, QStringLiteral("Images/Gem/gem_%1").arg(i + 1));
            QCOMPARE(user_info::gem_dict.value(keys[i]).gem_tyep, QStringLiteral("Images/Mission/label_%1").arg(i + 1));
        }
        // The hidden variant is not the one filled.
        QCOMPARE(t.find("Canvas_9_16/Gem_1/Gem_Name").text(), QStringLiteral("gem1"));
    }

    void profilePictureByGender_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("picture");
        const QString laidOut = Pictures::url("Images/Gem/gem_7").toString();
        QTest::newRow("1, tall") << kTall << "1"
                                 << "Images/profile1";
        QTest::newRow("2, tall") << kTall << "2"
                                 << "Images/profile2";
        QTest::newRow("2, wide") << kWide << "2"
                                 << "Images/profile2";
        QTest::newRow("3 keeps the picture") << kTall << "3" << laidOut;
        QTest::newRow("empty keeps the picture") << kWide << "" << laidOut;
    }
    void profilePictureByGender() {
        QFETCH(QSize, window);
        QFETCH(QString, gender);
        QFETCH(QString, picture);
        SG_OPEN_ENV(env);
        signIn("3", gender);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {1, 2, 3, 4, 5}));
        TestShell t(window);
        QVERIFY(t.open("RA3_Main"));
        QVERIFY(env.routineDone(kGems));
        QCOMPARE(t.find(canvasName(window) + "/Profile_img").picture(), picture);
    }

    void failuresLeaveTheTables_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dialog");
        const QString later = "Please try again later";
        QTest::newRow("status 500") << envelope(true, "x") << 500
                                    << "Unable to connect to the server, please try again later";
        QTest::newRow("no data") << envelope(false, QJsonValue(), "No Data Available") << 200 << "No related records";
        QTest::newRow("other refusal") << envelope(false, QJsonValue(), "Server busy") << 200 << later;
        QTest::newRow("empty result") << envelope(true, "") << 200 << "No related records";
        QTest::newRow("null result") << envelope(true, QJsonValue::Null) << 200 << "No related records";
        QTest::newRow("unreadable: nothing") << "<html>oops</html>" << -1 << QString();
    }
    void failuresLeaveTheTables() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, dialog);
        SG_OPEN_ENV(env);
        user_info::gem_num = {"4", "", "6", "7", "8"};
        if (status < 0)
            env.server->answerPlain(kGems, answer);
        else
            env.server->answerSealed(kGems, answer, status);
        TestShell t(kTall);
        QVERIFY(t.open("RA3_Main"));
        QVERIFY(env.routineDone(kGems));
        QCOMPARE(dialogText(t), dialog);
        QCOMPARE(user_info::gem_name[0], QStringLiteral("gem1"));
        QVERIFY(user_info::gem_dict.isEmpty());
        QCOMPARE(user_info::gem_num[0], QStringLiteral("4"));
        QCOMPARE(countOf(t, kTall, 1), QStringLiteral("4"));
        QCOMPARE(countOf(t, kTall, 2), QStringLiteral("-"));
    }

    void longNameStaysInItsBox_data() { bothShapes(kTall, kWide); }
    void longNameStaysInItsBox() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        user_info::name_en = QStringLiteral("Wolfeschlegelsteinhausen Bergerdorff Maximilian Alexander Christopher");
        TestShell t(window);
        QVERIFY(t.open("RA3_Main"));
        const UiElement name = t.find(canvasName(window) + "/Name_Text");
        QVERIFY(name.property("truncated").toBool());
        QVERIFY(name.item()->height() >= name.property("contentHeight").toReal());
        QVERIFY(!t.savePng(QStringLiteral("home_student_long_name_") + (window == kTall ? "tall" : "wide")).isEmpty());
    }

    void notSignedInGoesToLogin() {
        SG_OPEN_ENV(env);
        user_info::user_id.clear();
        TestShell t(kTall);
        QVERIFY(t.navigator().request("RA3_Main"));
        QVERIFY(t.waitFor("RA2_Login"));
        QTest::qWait(100);
        QVERIFY(env.server->requests(kGems).isEmpty());
    }

    void entries_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("screen");
        QTest::newRow("plan") << "GoToPlan_btn"
                              << "RA4_Plan";
        QTest::newRow("missions") << "GoToMission_btn"
                                  << "RA5_Mission";
        QTest::newRow("gifts") << "GoToGift_btn"
                               << "RA13_Shop";
        QTest::newRow("rankings") << "GoToRanking_btn"
                                  << "RA7_Select_Ranking";
        QTest::newRow("records") << "GoToRecord_btn"
                                 << "RA11_Record";
        QTest::newRow("my plan") << "GoToMyPlan_btn"
                                 << "RA15_My_Plan";
    }
    void entries() {
        QFETCH(QString, handler);
        QFETCH(QString, screen);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kGems, gemAnswer(englishNames(), {1, 2, 3, 4, 5}));
        TestShell t(kTall);
        QVERIFY(t.open("RA3_Main"));
        // The button in the shown variant carries the handler's name and forwards to it.
        const UiElement button = t.find("Canvas_9_16/" + handler);
        QVERIFY(button);
        QVERIFY(env.routineDone(kGems)); // the loading overlay takes taps until the answer is in
        QVERIFY(t.tap(button));
        QVERIFY(t.waitFor(screen));
    }
};

QTEST_MAIN(TestHome)
#include "test_home.moc"

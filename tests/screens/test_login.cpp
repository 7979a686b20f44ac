// The login screen through its design against the loopback server: the layout from the screen's
// shape, every kind of answer and failure, the session record, the buttons, and its pictures.

#include "test_login_env.h"

#include <QtTest>

namespace {
// The button's busy sign is drawn: a shown BusyGem somewhere under it.
bool busySignShown(const QQuickItem* item) {
    for (const QQuickItem* c : item->childItems())
        if ((QByteArray(c->metaObject()->className()).startsWith("BusyGem") && c->isVisible()) || busySignShown(c))
            return true;
    return false;
}
bool busySignShown(const UiElement& button) {
    return busySignShown(button.item());
}
const QString kAgain = QStringLiteral("Unable to connect, please try again");
const QString kCheck = QStringLiteral("Unable to connect, please check your network");
const QString kContact = QStringLiteral("Please contact the administrator if you fail to log in");
const QString kTooOld = QStringLiteral("The current version is too old\r\nPlease update to the latest version");
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
    LoginEnv env;

  private slots:
    void initTestCase() { env.setUpOnce(); }
    void init() { SG_SET_UP(env.setUp()); }
    void cleanup() { env.tearDown(); }

    void layoutFromTheShape_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("aspect");
        QTest::newRow("1080x1920, 0.5625") << QSize(1080, 1920) << "16:9";
        QTest::newRow("1536x2048, 0.75") << QSize(1536, 2048) << "4:3";
        QTest::newRow("650x1000, exactly 0.65") << QSize(650, 1000) << "4:3";
        QTest::newRow("1300x2000, exactly 0.65") << QSize(1300, 2000) << "4:3";
        QTest::newRow("649x1000, just below") << QSize(649, 1000) << "16:9";
    }
    void layoutFromTheShape() {
        QFETCH(QSize, window);
        QFETCH(QString, aspect);
        TestShell t(window);
        // The screen itself must decide, whatever was there before.
        user_info::Aspect_ratio = aspect == "16:9" ? QStringLiteral("4:3") : QStringLiteral("16:9");
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        RA2_Login* login = loginScript(t);
        QVERIFY(login);
        QCOMPARE(login->ratio, float(window.width()) / float(window.height()));
        QCOMPARE(user_info::Aspect_ratio, aspect);
        const bool tall = aspect == "16:9";
        QCOMPARE(t.find(QStringLiteral("Canvas_9_16")).isShown(), tall);
        QCOMPARE(t.find(QStringLiteral("Canvas_3_4")).isShown(), !tall);
        // The elements come from the variant on show.
        const UiElement shown = t.find(QLatin1String(tall ? "Canvas_9_16" : "Canvas_3_4"));
        for (const UiElement& e :
             {login->Version_Text, login->username_InputField, login->password_InputField, login->login_Button}) {
            QVERIFY(e.isShown());
            QCOMPARE(shown.find(e.name()), e);
        }
        QCOMPARE(login->Version_Text.text(), QStringLiteral("Version : ") + App_Info::Version);
    }

    // The banner names the deployment's school in both shapes; settings naming none keep the
    // demo school's names.
    void schoolFromTheSettings_data() {
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("shownEn");
        QTest::newRow("named") << "Hill School"
                               << "山邊學校"
                               << "Hill School";
        QTest::newRow("not named") << ""
                                   << ""
                                   << "Gems Demo School";
    }
    void schoolFromTheSettings() {
        QFETCH(QString, en);
        QFETCH(QString, tc);
        QFETCH(QString, shownEn);
        DeploymentSettings d = env.server->deployment();
        d.school_name_en = en;
        d.school_name_tc = tc;
        Deployment::install(d);
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        for (const char* variant : {"Canvas_9_16", "Canvas_3_4"}) {
            const UiElement v = t.find(QLatin1String(variant));
            QCOMPARE(v.find(QStringLiteral("School_Text")).text(), shownEn);
            QCOMPARE(v.property("schoolTc").toString(), tc.isEmpty() ? QStringLiteral("寶石示範學校") : tc);
        }
    }

    void answers_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("home"); // empty: stays on the login screen
        QTest::addColumn<bool>("filled");  // the session record was written
        const QStringList none;
        QTest::newRow("identity 3: student home")
            << "sealed" << loginAnswer("\"3\"") << false << none << "RA3_Main" << true;
        QTest::newRow("identity 2: staff home")
            << "sealed" << loginAnswer("\"2\"") << false << none << "RAA1_Main" << true;
        QTest::newRow("identity 1: staff home")
            << "sealed" << loginAnswer("\"1\"") << false << none << "RAA1_Main" << true;
        QTest::newRow("identity as a JSON number")
            << "sealed" << loginAnswer("5") << false << none << "RA3_Main" << true;
        QTest::newRow("identity not a number") << "sealed" << loginAnswer("\"staff\"") << false << none << "" << true;
        QTest::newRow("out of date app") << "sealed" << loginAnswer("\"3\"") << true << QStringList{kTooOld} << ""
                                         << true;
        QTest::newRow("wrong password: the reason") << "sealed"
                                                    << R"({"success":false,"reason":"Wrong password"})" << false
                                                    << QStringList{"Wrong password"} << "" << false;
        QTest::newRow("empty reason") << "sealed"
                                      << R"({"success":false,"reason":""})" << false << QStringList{kContact} << ""
                                      << false;
        QTest::newRow("null reason") << "sealed"
                                     << R"({"success":false,"reason":null})" << false << QStringList{kContact} << ""
                                     << false;
        QTest::newRow("success without result") << "sealed"
                                                << R"({"success":true,"result":""})" << false << none << "" << false;
        QTest::newRow("plain answer where sealed is expected")
            << "plain" << loginAnswer("\"3\"") << false << none << "" << false;
        // Hostile answers: unreadable ones change nothing; a reason of another type is read as text.
        QTest::newRow("answer over the size cap")
            << "sealed" << QStringLiteral(R"({"success":true,"pad":"%1"})").arg(QString(4 << 20, QLatin1Char('a')))
            << false << none << "" << false;
        QTest::newRow("nested 100000 deep")
            << "sealed" << QString(100000, '[') + QString(100000, ']') << false << none << "" << false;
        QTest::newRow("reason an object")
            << "sealed"
            << R"({"success":false,"reason":{"x":1}})" << false << QStringList{R"({"x":1})"} << "" << false;
        QTest::newRow("success an object, reason a number")
            << "sealed"
            << R"({"success":{"x":1},"reason":1e308})" << false << QStringList{"1e+308"} << "" << false;
        QTest::newRow("success the text true") << "sealed"
                                               << R"({"success":"true","result":{"identity":"3","user_id":"5"}})"
                                               << false << QStringList{kContact} << "" << false;
        QTest::newRow("no result at all") << "sealed"
                                          << R"({"success":true})" << false << none << "" << false;
        QTest::newRow("HTTP 500") << "500"
                                  << "" << false << QStringList{kAgain} << "" << false;
        QTest::newRow("no network") << "refused"
                                    << "" << false << QStringList{kAgain, kAgain} << "" << false;
        QTest::newRow("host not found") << "nohost"
                                        << "" << false << QStringList{kCheck, kCheck} << "" << false;
    }
    // A server that takes the login and never answers: the button is busy and takes no second
    // tap, and the login ends in the network-failure dialog once the transfer timeout is up.
    void loginThatNeverAnswers() {
        LoopbackServer& server = *env.server;
        server.delay(kLoginPath, 60000);
        DeploymentSettings d = server.deployment();
        d.transfer_timeout_ms = 1500;
        Deployment::install(d);

        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(waitForHandled(kVersionPath));
        QVERIFY(closeDialogs(t));
        RA2_Login* login = loginScript(t);
        QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), QStringLiteral("pw-of-07")));
        QVERIFY(server.waitForRequests(2)); // the version check and the login
        QVERIFY(login->sending());
        QVERIFY(!login->login_Button.interactable());
        QVERIFY(login->login_Button.property("busy").toBool());
        QVERIFY(busySignShown(login->login_Button));
        QVERIFY(!t.savePng(QStringLiteral("login_busy")).isEmpty());
        tap(t, login->login_Button);
        login->loginOnClick(); // even a direct call sends nothing more
        QTRY_COMPARE_WITH_TIMEOUT(dialogTexts(t), QStringList{kAgain}, 10000);
        QCOMPARE(server.requests(kLoginPath).size(), 1);
        QCOMPARE(server.requests(kVersionPath).size(), 2); // the opening's and the one tap's
        QVERIFY(!login->sending());
        QVERIFY(login->login_Button.interactable());
        QVERIFY(!login->login_Button.property("busy").toBool());
        QVERIFY(!busySignShown(login->login_Button));
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RA2_Login"));
    }

    void answers() {
        QFETCH(QString, setup);
        QFETCH(QString, answer);
        QFETCH(bool, locked);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, home);
        QFETCH(bool, filled);
        LoopbackServer& server = *env.server;
        DeploymentSettings d = server.deployment();
        if (setup == "sealed") server.answerSealed(kLoginPath, answer);
        if (setup == "plain") server.answerPlain(kLoginPath, answer);
        if (setup == "500") server.answerStatus(kLoginPath, 500, "oops");
        if (setup == "refused") d.server_base_plain = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        if (setup == "nohost") d.server_base_plain = QStringLiteral("http://%1").arg(unresolvableHost());
        Deployment::install(d);
        if (locked) {
            App_Info::loginlock = true;
            server.answerPlain(kVersionPath, R"({"success":true,"result":{"version":"99.0"}})");
        }

        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        // The opening's own check first; a dialog it shows would cover the button.
        QVERIFY(waitForHandled(kVersionPath));
        QVERIFY(closeDialogs(t));
        QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), QStringLiteral("pw-of-07")));
        QVERIFY(waitForLoginHandled());
        if (setup == "nohost" && QTest::qWaitFor([&] { return dialogTexts(t).size() == 2; }) &&
            dialogTexts(t).contains(kAgain))
            QSKIP("this machine's resolver answered otherwise");
        QTRY_COMPARE(dialogTexts(t), dialogs);
        if (home.isEmpty()) {
            QCoreApplication::processEvents();
            QCOMPARE(t.navigator().currentName(), QStringLiteral("RA2_Login"));
        } else {
            QVERIFY(t.waitFor(home));
        }
        QCOMPARE(!user_info::user_id.isEmpty(), filled);
        QCOMPARE(SettingsStore::instance().HasKey(QStringLiteral("User_AC")), filled);
        QCOMPARE(SettingsStore::instance().HasKey(QStringLiteral("Keeplogin")), filled);
        QVERIFY(!CredentialStore::instance().has(QStringLiteral("User_PW"))); // remember-me was off
        if (setup == "sealed" || setup == "plain" || setup == "500") {
            const auto sent = server.requests(kLoginPath);
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent[0].sealed);
            QCOMPARE(sent[0].fields.keys(), (QStringList{"school_id", "user_name", "user_password"}));
            QCOMPARE(sent[0].field("user_name"), QStringLiteral("student07"));
            QCOMPARE(sent[0].field("user_password"), QStringLiteral("pw-of-07"));
            QCOMPARE(sent[0].field("school_id"), server.deployment().school_id);
        }
    }

    void fillsTheSessionRecord() {
        env.server->answerSealed(kLoginPath, loginAnswer("\"3\"", QStringLiteral("30042")));
        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(typeAndLogIn(t, QStringLiteral("student42"), QStringLiteral("x")));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
        QCOMPARE(user_info::user_ac, QStringLiteral("student42"));
        QCOMPARE(user_info::identity, QStringLiteral("3"));
        QCOMPARE(user_info::user_id, QStringLiteral("30042"));
        QCOMPARE(user_info::school_id, QStringLiteral("3f9a2c7d1b8e4a6f0c5d9e2b7a1f4c8d"));
        QCOMPARE(user_info::name_en, QStringLiteral("Chan Tai Man"));
        QCOMPARE(user_info::name_tc, QStringLiteral("陳大文"));
        QCOMPARE(user_info::position, QString());
        QCOMPARE(user_info::user_class, QStringLiteral("4B"));
        QCOMPARE(user_info::class_num, QStringLiteral("7"));
        QCOMPARE(user_info::gender, QStringLiteral("1"));
        QCOMPARE(user_info::head_style_path, QStringLiteral("h/1"));
        QCOMPARE(user_info::face_style_path, QStringLiteral("f/2"));
        QCOMPARE(user_info::background_style_path, QStringLiteral("b/3"));
        QVERIFY(log.has(QStringLiteral("登入成功")));
        QVERIFY(log.has(QStringLiteral("Identity : 3")));
        QCOMPARE(SettingsStore::instance().GetString(QStringLiteral("User_AC")), QStringLiteral("student42"));
        QCOMPARE(SettingsStore::instance().GetInt(QStringLiteral("Keeplogin"), -1), 0);
    }

    void eachPressStartsAVersionCheck() {
        env.server->answerSealed(kLoginPath, R"({"success":false,"reason":"Wrong password"})");
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(typeAndLogIn(t, QStringLiteral("a"), QStringLiteral("b")));
        // The next press comes once the answer is in: until then the button is off.
        QTRY_VERIFY(!loginScript(t)->sending());
        QVERIFY(closeDialogs(t));
        QVERIFY(typeAndLogIn(t, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(env.server->waitForRequests(5));
        QCOMPARE(env.server->requests(kVersionPath).size(), 3);
        QCOMPARE(env.server->requests(kLoginPath).size(), 2);
    }

    void buttonsOfEachShape_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("variant");
        QTest::newRow("tall") << QSize(540, 960) << "Canvas_9_16";
        QTest::newRow("wide") << QSize(600, 800) << "Canvas_3_4";
    }
    void buttonsOfEachShape() {
        QFETCH(QSize, window);
        QFETCH(QString, variant);
        LogCapture log;
        TestShell t(window);
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        const UiElement shown = t.find(variant);
        QVERIFY(tap(t, shown.find(QStringLiteral("Elearn_btn"))));
        QCOMPARE(env.browser.opened, QList<QUrl>{QUrl(Deployment::current().elearning_portal)});

        const UiElement toggle = shown.find(QStringLiteral("Keeploin_Toggle"));
        QVERIFY(!toggle.property("checked").toBool());
        QVERIFY(tap(t, toggle));
        QVERIFY(toggle.property("checked").toBool());
        QVERIFY(log.has(QStringLiteral("Keeplogin")));
    }

    void pictures_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("file");
        QTest::newRow("tall") << QSize(540, 960) << "login_tall";
        QTest::newRow("wide") << QSize(600, 800) << "login_wide";
    }
    void pictures() {
        QFETCH(QSize, window);
        QFETCH(QString, file);
        TestShell t(window);
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        RA2_Login* login = loginScript(t);
        login->username_InputField.setText(QStringLiteral("student01"));
        login->password_InputField.setText(QStringLiteral("gems-demo"));
        QVERIFY(!t.savePng(file).isEmpty());
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"

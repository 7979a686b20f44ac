// Start-up against the reference server with the demo school: the splash, the login screen, and
// a login that fills the session record and asks for the home screen of the identity.

#include "EndpointTable.h"
#include "test_demo_env.h"

#include "../server/ServerFixture.h"
#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"

#include "DeploymentSettings.h"
#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"
#include "http/Log.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestLoginServer : public QObject {
    Q_OBJECT
    DemoSchool demo; // the camera refused

  private slots:
    void initTestCase() { QVERIFY(demo.startForSignIn()); }
    void cleanupTestCase() { demo.server.server.reset(); }

    void startUpAndLogIn_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("student") << "student01"
                                 << "gems-demo"
                                 << "RA3_Main"
                                 << "";
        QTest::newRow("staff") << "teacher01"
                               << "gems-demo"
                               << "RAA1_Main"
                               << "";
        QTest::newRow("wrong password") << "student01"
                                        << "not-it"
                                        << ""
                                        << "Incorrect account or password";
    }
    void startUpAndLogIn() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, home);
        QFETCH(QString, dialog);
        user_info::user_id.clear();
        user_info::identity.clear();
        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(!Language::Language_Dictionary.isEmpty());
        // The server's version is the app's own: no dialog, no lock.
        QTRY_VERIFY(log.anyStartsWith(QString::fromLatin1(endpointPath(Endpoint::Version)) + QLatin1Char(' ')));
        QCOMPARE(dialogTexts(t), QStringList());
        QVERIFY(!App_Info::loginlock);

        auto* login = qobject_cast<RA2_Login*>(t.navigator().currentScript());
        QVERIFY(login);
        login->username_InputField.setText(account);
        login->password_InputField.setText(password);
        QVERIFY(tap(t, login->login_Button));
        if (home.isEmpty()) {
            QTRY_COMPARE(dialogTexts(t), QStringList{dialog});
            QVERIFY(user_info::user_id.isEmpty());
            QCOMPARE(t.navigator().currentName(), QStringLiteral("RA2_Login"));
        } else {
            QVERIFY(t.waitFor(home));
            QVERIFY(user_info::signedIn());
            QCOMPARE(user_info::user_ac, account);
            QCOMPARE(user_info::isStudent(), home == "RA3_Main");
            QVERIFY(!user_info::name_en.isEmpty());
        }
    }
};

QTEST_MAIN(TestLoginServer)
#include "test_login_server.moc"

// The app's side of the server session: the login's cookie rides on every later request from
// the one jar, the web panels can read it, and a logout forgets it.

#include "../screens/test_demo_env.h"
#include "EndpointTable.h"

#include "AppSignIn.h"
#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "ScreenOpening.h"
#include "ServerFixture.h"
#include "TaskWait.h"
#include "Transport.h"
#include "api/Endpoints.h"
#include "http/Sessions.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestAppSession : public QObject {
    Q_OBJECT
    DemoSchool demo; // the camera refused

    QUrl web() const { return QUrl(Deployment::current().web_base + QStringLiteral("/Plan/index.php")); }
    // A request for the user sent by the app's own client, as the home screens send theirs.
    bool gemsAnswered(const QString& userId,
                      const QString& path = QString::fromLatin1(endpointPath(Endpoint::UserGems))) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
        f.AddField(QStringLiteral("user_id"), userId);
        const auto r = awaitTask(
            Transport::instance()->post(QUrl(Deployment::current().server_base_secured + path), f.form(true)));
        if (!r || !r->ok()) return false;
        const auto plain = CatEncrypt::try_decrypt(r->text());
        return plain && JsonNode::parseObject(*plain).value_or(JsonNode())["success"].asBool();
    }

  private slots:
    void initTestCase() { QVERIFY(demo.startForSignIn()); }
    void cleanupTestCase() { demo.server.server.reset(); }

    void bothBasesAreHttps() {
        QVERIFY(Deployment::current().server_base_plain.startsWith(QLatin1String("https://")));
        QVERIFY(Deployment::current().server_base_secured.startsWith(QLatin1String("https://")));
        QVERIFY(Deployment::current().relay_endpoint.startsWith(QLatin1String("https://")));
    }

    void loginCookieServesLaterRequestsUntilLogout() {
        Transport::instance()->clearCookies();
        QVERIFY(!gemsAnswered(QStringLiteral("30001"))); // no session yet
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        auto* login = qobject_cast<RA2_Login*>(t.navigator().currentScript());
        QVERIFY(login);
        login->username_InputField.setText(QStringLiteral("student01"));
        login->password_InputField.setText(QStringLiteral("gems-demo"));
        QVERIFY(tap(t, login->login_Button));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));

        const QList<QNetworkCookie> cookies = Transport::instance()->cookiesFor(web());
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies[0].name(), QByteArray("sg_session"));
        QVERIFY(cookies[0].isHttpOnly() && cookies[0].isSecure());
        QVERIFY(gemsAnswered(QStringLiteral("30001")));
        QVERIFY(!gemsAnswered(QStringLiteral("30002"))); // the session is the student's own only

        // The logout ends the session on the server too: a copy of the cookie opens nothing.
        const QString copy = QStringLiteral("sg_session=") + QString::fromLatin1(cookies[0].value());
        QVERIFY(demo.server
                    .callAs(endpointPath(Endpoint::UserGems), demo.server.form({{"user_id", "30001"}}), copy)["success"]
                    .asBool());
        ScreenOpening::logout();
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(Transport::instance()->cookiesFor(web()).isEmpty());
        QVERIFY(!gemsAnswered(QStringLiteral("30001")));
        QTRY_VERIFY(!demo.server.server->sessions().find(QString::fromLatin1(cookies[0].value())));
        QCOMPARE(
            demo.server
                .callAs(endpointPath(Endpoint::UserGems), demo.server.form({{"user_id", "30001"}}), copy)["success"]
                .asBool(),
            false);
    }

    // The helper screen tests use instead of the login screen.
    void signInHelperLeavesTheCookieInTheAppsJar() {
        appSignOut();
        const auto refused = appSignIn(QStringLiteral("teacher01"), QStringLiteral("wrong"));
        QVERIFY(refused && !(*refused)["success"].asBool());
        QVERIFY(Transport::instance()->cookiesFor(web()).isEmpty());

        const auto answer = appSignIn(QStringLiteral("teacher01"));
        QVERIFY(answer && (*answer)["success"].asBool());
        QCOMPARE(user_info::user_ac, QStringLiteral("teacher01"));
        QVERIFY(!user_info::isStudent());
        QVERIFY(gemsAnswered(user_info::user_id, QString::fromLatin1(endpointPath(Endpoint::SchoolGems))));
        appSignOut();
        QVERIFY(!gemsAnswered(user_info::user_id, QString::fromLatin1(endpointPath(Endpoint::SchoolGems))));
    }
};

QTEST_MAIN(TestAppSession)
#include "test_app_session.moc"

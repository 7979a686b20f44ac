// The password change: the checks on the device, the request, the countdown dialog and the
// logout that follows it.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "RA12_Change_Password.h"

#include <QQuickItem>

using namespace home_test;

namespace {
const QString kChange = QString::fromLatin1(endpointPath(Endpoint::ChangePassword));
class FakeCamera : public CameraDevice {
  public:
    int stops = 0;
    void stop() override { ++stops; }
};
// Key by key into the three fields, as the user types them.
bool type(TestShell& t, const QString& now, const QString& fresh, const QString& again) {
    return t.typeInto(t.find("Now_Password"), now) && t.typeInto(t.find("New_Password"), fresh) &&
           t.typeInto(t.find("Check_New_Password"), again);
}
bool press(TestShell& t) {
    return t.tap(t.find("GoToChange_Password_btn"));
}
} // namespace

class TestPassword : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { prepareScreens({"RA2_Login", "RA3_Main", "RAA1_Main", "RA10_Info"}); }
    void init() {
        signIn(QStringLiteral("3"));
        RA12_Change_Password::logoutDelay = 5.0;
        camera_settings::device = nullptr;
    }

    void checksInOrder_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("dialog");
        const QString empty = "All passwords cannot be empty";
        const QString differ = "The new password is different from the confirm password";
        const QString same = "The new password cannot be the same as the old password";
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << empty;
        QTest::newRow("only the repeat empty") << "old1"
                                               << "new1"
                                               << "" << empty;
        QTest::newRow("empty beats differing") << ""
                                               << "new1"
                                               << "new2" << empty;
        QTest::newRow("repeat differs") << "old1"
                                        << "new1"
                                        << "new2" << differ;
        QTest::newRow("repeat differs in case") << "old1"
                                                << "NewPass"
                                                << "newpass" << differ;
        QTest::newRow("repeat differs by a space") << "old1"
                                                   << "new1"
                                                   << "new1 " << differ;
        QTest::newRow("all three equal") << "same"
                                         << "same"
                                         << "same" << same;
        QTest::newRow("differs from the old in case: sent") << "Pass1"
                                                            << "pass1"
                                                            << "pass1" << QString();
    }
    void checksInOrder() {
        QFETCH(QString, now);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, dialog);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kChange, envelope(false, QJsonValue(), "Wrong password"));
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        QVERIFY(type(t, now, fresh, again));
        QVERIFY(press(t));
        if (dialog.isEmpty()) {
            QVERIFY(env.routineDone(kChange));
            const RecordedRequest r = env.server->requests(kChange).first();
            QVERIFY(r.sealed);
            QCOMPARE(r.fields.keys().size(), 4);
            QVERIFY(r.json.indexOf("\"school_id\"") < r.json.indexOf("\"user_id\""));
            QVERIFY(r.json.indexOf("\"user_id\"") < r.json.indexOf("\"user_password\""));
            QVERIFY(r.json.indexOf("\"user_password\"") < r.json.indexOf("\"new_user_password\""));
            QCOMPARE(r.field("user_password"), now);
            QCOMPARE(r.field("new_user_password"), fresh);
            QCOMPARE(dialogText(t), QStringLiteral("Wrong password"));
        } else {
            QCOMPARE(dialogText(t), dialog);
            QTest::qWait(100);
            QVERIFY(env.server->requests(kChange).isEmpty());
        }
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RA12_Change_Password"));
    }

    void fieldsAreMasked() {
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        for (const char* name : {"Now_Password", "New_Password", "Check_New_Password"}) {
            bool masked = false;
            for (QQuickItem* c : t.find(name).item()->findChildren<QQuickItem*>())
                if (c->inherits("QQuickTextInput")) masked = c->property("echoMode").toInt() == 2;
            QVERIFY2(masked, name);
        }
        QVERIFY(type(t, "old-secret", "new-secret", "new-secret"));
        QVERIFY(!t.savePng("password_change").isEmpty());
    }

    void otherAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("wrong current password")
            << envelope(false, QJsonValue(), "Wrong password") << 200 << "Wrong password";
        QTest::newRow("refusal without reason") << envelope(false, QJsonValue(), "") << 200 << QString();
        QTest::newRow("refusal with reason false") << R"({"success":false,"reason":false})" << 200 << QString();
        QTest::newRow("refusal with reason a number") << R"({"success":false,"reason":7})" << 200 << "7";
        QTest::newRow("done but no result") << envelope(true, "", "Try later") << 200 << "Try later";
        // No reason to show: the dialog opens with nothing in it rather than words of its own.
        QTest::newRow("done but no result or reason") << R"({"success":true})" << 200 << "";
        QTest::newRow("no network: silent") << envelope(true, "x") << 503 << QString();
    }
    void otherAnswers() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, dialog);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kChange, answer, status);
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        QVERIFY(type(t, "old1", "new1", "new1"));
        QVERIFY(press(t));
        QVERIFY(env.routineDone(kChange));
        QCOMPARE(dialogText(t), dialog);
        QCOMPARE(topDialog(t).isNull(), dialog.isNull()); // an empty dialog is still a dialog
        QTest::qWait(100);
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RA12_Change_Password"));
    }

    void successShowsAnUndismissableCountdown() {
        SG_OPEN_ENV(env);
        RA12_Change_Password::logoutDelay = 60; // long enough to look at the dialog
        env.server->answerSealed(kChange, envelope(true, QJsonObject{{"message", "Password changed"}}));
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        QVERIFY(type(t, "old1", "new1", "new1"));
        QVERIFY(press(t));
        QVERIFY(env.routineDone(kChange));
        QCOMPARE(dialogText(t), QStringLiteral("Password changed\r\nThe system will lbe ogged out in 5 seconds"));
        QVERIFY(!topDialog(t).find("close_btn").isShown());
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RA12_Change_Password"));
        QVERIFY(!t.savePng("password_countdown").isEmpty());
    }

    void logoutAfterTheDelay_data() {
        QTest::addColumn<bool>("hasKey");
        QTest::newRow("Keeplogin 1 becomes 0") << true;
        QTest::newRow("no Keeplogin: left absent") << false;
    }
    void logoutAfterTheDelay() {
        QFETCH(bool, hasKey);
        SG_OPEN_ENV(env);
        SettingsStore& store = SettingsStore::instance();
        if (hasKey) store.SetInt("Keeplogin", 1);
        store.Save();
        RA12_Change_Password::logoutDelay = 0.3;
        FakeCamera camera;
        camera_settings::device = &camera;
        env.server->answerSealed(kChange, envelope(true, QJsonObject{{"message", "OK"}}));
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        QVERIFY(type(t, "old1", "new1", "new1"));
        QVERIFY(press(t));
        QVERIFY(env.routineDone(kChange));
        QVERIFY(t.waitFor("RA2_Login"));
        QCOMPARE(camera.stops, 1);
        QVERIFY(camera_settings::device == nullptr);
        SettingsStore::setDataDir(env.dir.path()); // read back from the file
        QCOMPARE(SettingsStore::instance().HasKey("Keeplogin"), hasKey);
        if (hasKey) QCOMPARE(SettingsStore::instance().GetInt("Keeplogin", -1), 0);
    }

    void buttons_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("target");
        QTest::newRow("back") << "Back_btn"
                              << "2"
                              << "RA10_Info";
        QTest::newRow("home, student") << "Home_btn"
                                       << "3"
                                       << "RA3_Main";
        QTest::newRow("home, staff") << "Home_btn"
                                     << "1"
                                     << "RAA1_Main";
    }
    void buttons() {
        QFETCH(QString, handler);
        QFETCH(QString, identity);
        QFETCH(QString, target);
        SG_OPEN_ENV(env);
        user_info::identity = identity;
        TestShell t;
        QVERIFY(t.open("RA12_Change_Password"));
        QVERIFY(t.tap(t.find(handler)));
        QVERIFY(t.waitFor(target));
    }

    void notSignedInGoesToLogin() {
        SG_OPEN_ENV(env);
        user_info::school_id.clear();
        TestShell t;
        QVERIFY(t.navigator().request("RA12_Change_Password"));
        QVERIFY(t.waitFor("RA2_Login"));
    }
};

QTEST_MAIN(TestPassword)
#include "test_password.moc"

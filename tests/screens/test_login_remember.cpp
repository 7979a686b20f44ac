// Remember-me through the real screens: the automatic login, the logout that stops it, the
// password forgotten when remember-me is off; and the password in no file and no log line.

#include "test_login_env.h"

#include "Top_meun.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {
const QString kPw = QStringLiteral("Sesame-7q!k2");

bool rememberToggleOn(TestShell& t) {
    return t.navigator().currentRoot().findShown(QStringLiteral("Keeploin_Toggle")).property("checked").toBool();
}

// Every way the password could be spelled in a file or a line.
QList<QByteArray> spellings(const QString& secret) {
    const QByteArray utf8 = secret.toUtf8();
    return {utf8, QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2), utf8.toBase64(),
            utf8.toPercentEncoding(), utf8.toHex()};
}
} // namespace

class TestLoginRemember : public QObject {
    Q_OBJECT
    LoginEnv env;

  private slots:
    void initTestCase() { env.setUpOnce(); }
    void init() {
        SG_SET_UP(env.setUp());
        env.server->answerSealed(kLoginPath, loginAnswer("\"3\""));
    }
    void cleanup() { env.tearDown(); }

    void rememberedAcrossALogout() {
        CredentialStore& credentials = CredentialStore::instance();
        SettingsStore& store = SettingsStore::instance();
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(!rememberToggleOn(t));
        QVERIFY(tap(t, t.navigator().currentRoot().findShown(QStringLiteral("Keeploin_Toggle"))));
        QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), kPw));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
        QCOMPARE(store.GetInt(QStringLiteral("Keeplogin"), -1), 1);
        QCOMPARE(store.GetString(QStringLiteral("User_AC")), QStringLiteral("student07"));
        QCOMPARE(credentials.read(QStringLiteral("User_PW")), std::optional<QString>(kPw));

        // Back on the login screen with the password remembered: it logs in by itself.
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
        const auto sent = env.server->requests(kLoginPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].field("user_name"), QStringLiteral("student07"));
        QCOMPARE(sent[1].field("user_password"), kPw);

        // Logout: the server is told, the password is forgotten, the account is offered, the
        // password is not entered and no login is sent.
        Top_meun* menu = t.find(QStringLiteral("Top_meun")).script<Top_meun>();
        QVERIFY(menu);
        QVERIFY(t.tap(menu->find(QStringLiteral("HamburgerMeun_btn"))));
        QVERIFY(t.tap(menu->find(QStringLiteral("logout_btn"))));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(!credentials.has(QStringLiteral("User_PW")));
        QCOMPARE(env.server->requests(kLoginPath).size(), 2);
        RA2_Login* login = loginScript(t);
        QCOMPARE(store.GetInt(QStringLiteral("Keeplogin"), -1), 0);
        QCOMPARE(login->username_InputField.text(), QStringLiteral("student07"));
        QCOMPARE(login->password_InputField.text(), QString());
        QVERIFY(!rememberToggleOn(t));

        // Logging in with remember-me off forgets the password.
        QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), kPw));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
        QCOMPARE(env.server->requests(kLoginPath).size(), 3);
        QVERIFY(!credentials.has(QStringLiteral("User_PW")));
        QCOMPARE(store.GetInt(QStringLiteral("Keeplogin"), -1), 0);
    }

    // Remember-me on but nothing remembered yet: the screen waits for the user.
    void noPasswordNoAutomaticLogin() {
        SettingsStore::instance().SetInt(QStringLiteral("Keeplogin"), 1);
        SettingsStore::instance().SetString(QStringLiteral("User_AC"), QStringLiteral("teacher02"));
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA2_Login")));
        QVERIFY(rememberToggleOn(t));
        QCOMPARE(loginScript(t)->username_InputField.text(), QStringLiteral("teacher02"));
        // The automatic login fills the field before it sends; an empty field means it did not.
        QCOMPARE(loginScript(t)->password_InputField.text(), QString());
    }

    void passwordInNoFileAndNoLogLine() {
        LogCapture log;
        {
            TestShell t;
            QVERIFY(t.open(QStringLiteral("RA2_Login")));
            QVERIFY(tap(t, t.navigator().currentRoot().findShown(QStringLiteral("Keeploin_Toggle"))));
            QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), kPw)); // remembered
            QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
            QVERIFY(t.open(QStringLiteral("RA2_Login"))); // automatic login
            QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
            env.server->answerSealed(kLoginPath, R"({"success":false,"reason":"Wrong password"})");
            QVERIFY(t.open(QStringLiteral("RA2_Login"))); // automatic login, refused
            QVERIFY(waitForLoginHandled(3));
            QTRY_COMPARE(dialogTexts(t), QStringList{"Wrong password"});
            QVERIFY(closeDialogs(t));
            env.server->answerStatus(kLoginPath, 500);
            QVERIFY(typeAndLogIn(t, QStringLiteral("student07"), kPw)); // a failed request
            QVERIFY(waitForLoginHandled(4));
        }
        SettingsStore::instance().Save();
        QCOMPARE(env.server->requests(kLoginPath).size(), 4);
        QVERIFY(CredentialStore::instance().has(QStringLiteral("User_PW")));

        const QList<QByteArray> secret = spellings(kPw);
        int files = 0;
        bool sawAccount = false;
        for (QDirIterator it(env.dataDir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ++files;
            sawAccount = sawAccount || bytes.contains("student07");
            for (const QByteArray& s : secret)
                QVERIFY2(!bytes.contains(s), qPrintable(f.fileName()));
        }
        QVERIFY(files >= 2); // the settings and the protected store
        QVERIFY(sawAccount); // the scan reads what the login wrote

        const QStringList lines = log.all();
        QVERIFY(lines.contains(QStringLiteral("登入成功")));
        QVERIFY(lines.contains(QStringLiteral("AC:student07")));
        for (const QString& line : lines)
            for (const QByteArray& s : secret)
                QVERIFY2(!line.toUtf8().contains(s), qPrintable(line));
    }
};

QTEST_MAIN(TestLoginRemember)
#include "test_login_remember.moc"

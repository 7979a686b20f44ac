#pragma once
// The login tests' surroundings: a fresh data folder per test, the loopback server answering the
// version check, stand-ins for the home screens, a browser that only records.

#include "EndpointTable.h"
#include "test_login_support.h"

#include "OpenEnv.h"

#include "LoopbackServer.h"
#include "RA2_Login.h"
#include "SystemBrowser.h"

#include "CredentialStore.h"
#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

inline const QString kLoginPath = QString::fromLatin1(endpointPath(Endpoint::Login));
inline const QString kVersionPath = QString::fromLatin1(endpointPath(Endpoint::Version));

class RecordingBrowser : public SystemBrowser {
  public:
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
};

// A login answer for `identity` (JSON text: "3" or 3).
inline QString loginAnswer(const QString& identity, const QString& userId = QStringLiteral("30007")) {
    return QStringLiteral(
               R"({"success":true,"reason":"","result":{"identity":%1,"user_id":"%2",)"
               R"("school_id":"3f9a2c7d1b8e4a6f0c5d9e2b7a1f4c8d","name":{"en":"Chan Tai Man","tc":"陳大文"},)"
               R"("position_en":"","class":"4B","class_num":"7","gender":"1","head_style_path":"h/1",)"
               R"("face_style_path":"f/2","background_style_path":"b/3"}})")
        .arg(identity, userId);
}

class LoginEnv {
  public:
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<QTemporaryDir> dataDir;
    RecordingBrowser browser;

    // Once per test executable, before any test.
    void setUpOnce() {
        standInHomes();
        RA0_Language::open();
        SystemBrowser::install(&browser);
    }
    // Before each test: nobody signed in, an empty store, a server whose version matches.
    QString setUp() {
        dataDir = std::make_unique<QTemporaryDir>();
        if (!dataDir->isValid()) return QStringLiteral("no temporary folder");
        SettingsStore::setDataDir(dataDir->path());
        server = std::make_unique<LoopbackServer>();
        if (!server->error().isEmpty()) return server->error();
        server->installDeployment(true);
        server->answerPlain(kVersionPath,
                            QStringLiteral(R"({"success":true,"result":{"version":"%1"}})").arg(App_Info::Version));
        App_Info::loginlock = false;
        for (QString* s : {&user_info::identity, &user_info::user_id, &user_info::user_ac, &user_info::name_en,
                           &user_info::name_tc, &user_info::user_class, &user_info::class_num, &user_info::gender})
            s->clear();
        browser.opened.clear();
        return {};
    }
    void tearDown() {
        server.reset();
        App_Info::loginlock = false;
    }
};

inline RA2_Login* loginScript(TestShell& t) {
    return qobject_cast<RA2_Login*>(t.navigator().currentScript());
}

// Every end of a routine writes one log line that starts with its path.
inline bool waitForHandled(const QString& path, int count = 1) {
    return QTest::qWaitFor(
        [&path, count] {
            int n = 0;
            for (const QString& l : LogCapture::all())
                if (l.startsWith(path + QLatin1Char(' '))) ++n;
            return n >= count;
        },
        10000);
}
inline bool waitForLoginHandled(int count = 1) {
    return waitForHandled(kLoginPath, count);
}

// Types into the shown fields and taps the shown login button.
inline bool typeAndLogIn(TestShell& t, const QString& account, const QString& password) {
    RA2_Login* login = loginScript(t);
    if (!login) return false;
    login->username_InputField.setText(account);
    login->password_InputField.setText(password);
    return tap(t, login->login_Button);
}

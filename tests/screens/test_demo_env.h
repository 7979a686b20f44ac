#pragma once
// The reference server's demo school in this process, and the app signed in to it through the
// real splash and login screens: what the end-to-end screen tests share.

#include "test_login_support.h"

#include "../server/ServerFixture.h"

#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"

#include "DeploymentSettings.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

// The splash asks for the camera once; the answer is fixed so no dialog waits on a person.
class FixedCameraAnswer : public CameraPermission {
  public:
    explicit FixedCameraAnswer(bool granted) : granted_(granted) {}
    QCoro::Task<bool> request() override { co_return granted_; }

  private:
    bool granted_;
};

struct DemoSchool {
    ServerFixture server;
    QTemporaryDir dataDir;
    FixedCameraAnswer camera;

    explicit DemoSchool(bool cameraGranted = false) : camera(cameraGranted) {}

    // The server up, the app's settings pointing at it, a fresh data folder, a short splash.
    bool start() {
        using namespace std::chrono_literals;
        if (!dataDir.isValid() || !server.start()) return false;
        Deployment::install(server.clientSettings());
        SettingsStore::setDataDir(dataDir.path());
        CameraPermission::install(&camera);
        RA1_SplashScreen::delay = 50ms;
        return true;
    }
    // The same for tests of signing in: the shell warmed once, stand-ins for the two homes a
    // sign-in opens.
    bool startForSignIn() {
        if (!start()) return false;
        standInHomes();
        return true;
    }
};

// Splash, login screen, a login with the demo password; true once `home` is open.
inline bool logInToDemo(TestShell& t, const QString& account, const QString& home) {
    if (!t.open(QStringLiteral("RA1_SplashScreen")) || !t.waitFor(QStringLiteral("RA2_Login"))) return false;
    auto* login = qobject_cast<RA2_Login*>(t.navigator().currentScript());
    if (!login) return false;
    return t.typeInto(login->username_InputField, account) &&
           t.typeInto(login->password_InputField, QStringLiteral("gems-demo")) && tap(t, login->login_Button) &&
           t.waitFor(home);
}

// Taps the entry `handler` names on the home's shown shape (its buttons carry their handler's name).
inline bool tapHomeEntry(TestShell& t, const QString& handler) {
    // The home's loading overlay takes taps until its answer is in, so wait for it to go.
    if (!QTest::qWaitFor(
            [] {
                const UiElement overlay = Data_MessageBox::MessageBox;
                return !overlay || !overlay.isShown();
            },
            10000))
        return false;
    const UiElement tall = t.find(QStringLiteral("Canvas_9_16"));
    return t.tap((tall.isShown() ? tall : t.find(QStringLiteral("Canvas_3_4"))).find(handler));
}

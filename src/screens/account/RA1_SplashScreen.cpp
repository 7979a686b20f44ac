#include "RA1_SplashScreen.h"

#include "CameraPermission.h"
#include "Language.h"
#include "Navigator.h"

#include "AppLog.h"

#include <QDebug>
#include <QTimer>

std::chrono::milliseconds RA1_SplashScreen::delay{5000};

namespace {
// Not a member: the answer may come after the splash has gone, so it must not touch it.
QCoro::Task<> askForCamera() {
    const bool granted = co_await CameraPermission::current().request();
    qCInfo(lcScreens).noquote() << (granted ? "webcam found" : "webcam not found");
}
} // namespace

void RA1_SplashScreen::opening() {
    // The delay runs on whatever the permission dialog does.
    QTimer::singleShot(delay, this, &RA1_SplashScreen::gotoStart);
    askForCamera();
    RA0_Language::open();
}

void RA1_SplashScreen::gotoStart() {
    Navigator::open(QStringLiteral("RA2_Login"));
}

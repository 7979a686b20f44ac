#pragma once
// The steps screens take when they open. Each screen calls them in its own order;
// standard() runs the usual three in the usual order.

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

class ScreenScript;

class ScreenOpening {
  public:
    // The version check in its send-back mode, with the screen script as owner. Empty until
    // the sign-in code installs it.
    static std::function<void(QObject* owner)> versionCheck;

    static bool isTall(); // user_info::Aspect_ratio is "16:9"
    // The screen's width and height in canvas units: the whole window on a phone.
    static QPointF screenSize(ScreenScript* screen);
    // Version check, tall-screen offsets, signed-in check. False when nobody is signed in: the
    // login screen is on its way and the caller stops.
    static bool standard(ScreenScript* screen);
    static void checkVersion(ScreenScript* screen);
    // Upper offset of `Background` (0,-150) and of `Top_meun` (0,150) on a tall screen, else 0.
    static void applyTallScreenOffsets(ScreenScript* screen);
    // Shows `Canvas_9_16` on a tall screen and `Canvas_3_4` otherwise, hiding the other.
    static void showLayoutVariant(ScreenScript* screen);
    static bool requireSignedIn();
    // Home by identity: the student home above 2, else the staff home.
    static QString homeScreen();
    static void openHome();
    // Stops the camera, switches remember-me off when it was ever set, opens the login screen.
    static void logout();
};

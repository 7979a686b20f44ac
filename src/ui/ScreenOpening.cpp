#include "ScreenOpening.h"

#include "Navigator.h"
#include "Records.h"
#include "ScreenScript.h"
#include "SettingsStore.h"
#include "Transport.h"
#include "UiRect.h"

#include <QDebug>
#include <QQuickItem>

std::function<void(QObject* owner)> ScreenOpening::versionCheck;

bool ScreenOpening::isTall() { return user_info::Aspect_ratio == QLatin1String("16:9"); }

QPointF ScreenOpening::screenSize(ScreenScript* screen) {
    const QQuickItem* root = screen ? screen->root().item() : nullptr;
    return root ? QPointF(root->width(), root->height()) : QPointF();
}

bool ScreenOpening::standard(ScreenScript* screen) {
    checkVersion(screen);
    applyTallScreenOffsets(screen);
    return requireSignedIn();
}

void ScreenOpening::checkVersion(ScreenScript* screen) {
    if (versionCheck) versionCheck(screen);
}

void ScreenOpening::applyTallScreenOffsets(ScreenScript* screen) {
    const bool tall = isTall();
    if (UiRect* r = screen->find(QStringLiteral("Background")).rect())
        r->setOffsetMax(QPointF(0, tall ? -150 : 0));
    if (UiRect* r = screen->find(QStringLiteral("Top_meun")).rect())
        r->setOffsetMax(QPointF(0, tall ? 150 : 0));
}

void ScreenOpening::showLayoutVariant(ScreenScript* screen) {
    const bool tall = isTall();
    screen->find(QStringLiteral("Canvas_9_16")).setVisible(tall);
    screen->find(QStringLiteral("Canvas_3_4")).setVisible(!tall);
}

bool ScreenOpening::requireSignedIn() {
    if (user_info::signedIn()) return true;
    Navigator::open(QStringLiteral("RA2_Login"));
    return false;
}

QString ScreenOpening::homeScreen() {
    return user_info::isStudent() ? QStringLiteral("RA3_Main") : QStringLiteral("RAA1_Main");
}

void ScreenOpening::openHome() { Navigator::open(homeScreen()); }

void ScreenOpening::logout() {
    camera_settings::stopCamera();
    // The server's session goes with the user: the next account starts without it.
    Transport::instance()->clearCookies();
    SettingsStore& store = SettingsStore::instance();
    if (store.HasKey(QStringLiteral("Keeplogin"))) {
        store.SetInt(QStringLiteral("Keeplogin"), 0);
        // Written through at once: an app killed right after a logout must not log in by itself.
        store.Save();
    }
    Navigator::open(QStringLiteral("RA2_Login"));
}

#include "ScreenOpening.h"

#include "CredentialStore.h"
#include "Endpoints.h"
#include "Navigator.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenScript.h"
#include "SettingsStore.h"
#include "Transport.h"
#include "UiRect.h"

#include <QDebug>
#include <QQuickItem>

std::function<void(QObject* owner)> ScreenOpening::versionCheck;

bool ScreenOpening::isTall() {
    return user_info::Aspect_ratio == QLatin1String("16:9");
}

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
    if (UiRect* r = screen->find(QStringLiteral("Background")).rect()) r->setOffsetMax(QPointF(0, tall ? -150 : 0));
    if (UiRect* r = screen->find(QStringLiteral("Top_meun")).rect()) r->setOffsetMax(QPointF(0, tall ? 150 : 0));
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

void ScreenOpening::openHome() {
    Navigator::open(homeScreen());
}

void ScreenOpening::logout() {
    camera_settings::stopCamera();
    // The server's session goes with the user: the next account starts without it. The jar is
    // emptied at once and the logout carries the old cookie by hand, so a sign-in meanwhile
    // keeps its own session; the server ends the old one, so a copy of it opens nothing.
    Transport* transport = Transport::instance();
    const QUrl url = endpointUrl(Endpoint::Logout);
    QByteArray cookie;
    for (const QNetworkCookie& c : transport->cookiesFor(url))
        cookie += (cookie.isEmpty() ? "" : "; ") + c.toRawForm(QNetworkCookie::NameAndValueOnly);
    transport->clearCookies();
    if (!cookie.isEmpty()) {
        RoutineSpec req =
            makeRequest(Endpoint::Logout, {{"school_id", user_info::school_id}, {"user_id", user_info::user_id}});
        req.overlay = false;
        req.headers = {{QByteArrayLiteral("Cookie"), cookie}};
        runRoutine(transport, std::move(req)); // the screens go on meanwhile; a failure is only logged
    }
    // A remembered password would sign the next user in as this one.
    CredentialStore& credentials = CredentialStore::instance();
    if (credentials.has(kRememberedPasswordKey)) credentials.remove(kRememberedPasswordKey);
    SettingsStore& store = SettingsStore::instance();
    if (store.HasKey(QStringLiteral("Keeplogin"))) {
        store.SetInt(QStringLiteral("Keeplogin"), 0);
        // Written through at once: an app killed right after a logout must not log in by itself.
        store.Save();
    }
    Navigator::open(QStringLiteral("RA2_Login"));
}

#pragma once
// The few calls into Qt WebEngine's C++ interface that the desktop web panel makes. They live in
// a module of their own (WebEngineModule.cpp), loaded with the first panel, so that the app does
// not link the engine: its libraries would otherwise be mapped and relocated at every start, long
// before any screen shows a page. Only Qt types cross the boundary.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkCookie;
class QObject;
class QVariant;

namespace WebEngineGlue {
struct Calls {
    // Hands `cookie` to the cookie store of `profile` (the view's WebEngineProfile).
    bool (*setCookie)(QObject* profile, const QNetworkCookie& cookie, const QUrl& origin);
    // The page address, chain and engine's description of a certificate error handed over by
    // the view; false when `error` holds none.
    bool (*readCertificateError)(const QVariant& error, QUrl* url, QList<QSslCertificate>* chain, QString* description);
    // Lets the deferred page load go on (accept) or refuses it.
    void (*answerCertificateError)(const QVariant& error, bool accept);
};

// The module's calls, loaded on the first call; null when it cannot be loaded (said once).
const Calls* calls();

// The module's file name and where it is looked for: beside the installed app, then in the
// build tree.
QString moduleFileName();
QStringList moduleDirs();
} // namespace WebEngineGlue

// The module's one entry point, exported unmangled under this name.
#define SG_WEBENGINE_ENTRY "sg_webengine_calls"
using SgWebEngineCallsFn = const WebEngineGlue::Calls* (*)();

// The module behind WebEngineGlue: the only code of the app that links Qt WebEngine. It is
// loaded by the first web panel, after the application object exists; what the engine needs
// before that (a shared OpenGL context) QuickWebPanel::prepareProcess sets up.

#include "WebEngineGlue.h"

#include <QNetworkCookie>
#include <QOpenGLContext>
#include <QVariant>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/QQuickWebEngineProfile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace {
bool setCookie(QObject* profile, const QNetworkCookie& cookie, const QUrl& origin) {
    auto* p = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (!p) return false;
    p->cookieStore()->setCookie(cookie, origin);
    return true;
}

const QWebEngineCertificateError* certificateError(const QVariant& error) {
    if (error.metaType() != QMetaType::fromType<QWebEngineCertificateError>()) return nullptr;
    return static_cast<const QWebEngineCertificateError*>(error.constData());
}

bool readCertificateError(const QVariant& error, QUrl* url, QList<QSslCertificate>* chain, QString* description) {
    const QWebEngineCertificateError* e = certificateError(error);
    if (!e) return false;
    *url = e->url();
    *chain = e->certificateChain();
    *description = QStringLiteral("%1 (%2)").arg(e->description()).arg(int(e->type()));
    return true;
}

void answerCertificateError(const QVariant& error, bool accept) {
    const QWebEngineCertificateError* e = certificateError(error);
    if (!e) return;
    // A copy shares the pending load with the view's own.
    QWebEngineCertificateError answer(*e);
    if (accept)
        answer.acceptCertificate();
    else
        answer.rejectCertificate();
}

const WebEngineGlue::Calls kCalls{&setCookie, &readCertificateError, &answerCertificateError};
} // namespace

extern "C" Q_DECL_EXPORT const WebEngineGlue::Calls* sg_webengine_calls() {
    // A program that skipped QuickWebPanel::prepareProcess has no shared context, and the
    // engine's views crash without one: the engine's own late set-up makes it (and says so).
    if (!QOpenGLContext::globalShareContext()) QtWebEngineQuick::initialize();
    return &kCalls;
}

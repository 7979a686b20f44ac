#include "http/ServerImpl.h"

#include "CatEncrypt.h"
#include "api/Api.h"
#include "http/Access.h"
#include "http/Log.h"
#include "http/Site.h"
#include "store/Db.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

std::optional<QJsonObject> decodeFormMsg(const QString& msg, bool sealed) {
    QString json = msg;
    if (sealed) {
        const auto plain = CatEncrypt::try_decrypt(msg);
        if (!plain) return std::nullopt;
        json = *plain;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

namespace {
void sendText(httplib::Response& res, int status, const QByteArray& body, const char* type) {
    res.status = status;
    res.set_content(body.constData(), std::size_t(body.size()), type);
}

std::optional<QJsonObject> readForm(const httplib::Request& req, BodyKind body, const char* formName) {
    if (body == BodyKind::None) return QJsonObject{};
    return decodeFormMsg(QString::fromStdString(req.get_param_value(formName)), body == BodyKind::Sealed);
}

void answer(httplib::Response& res, const Reply& r, AnswerKind kind) {
    const QString json = QString::fromUtf8(QJsonDocument(r.body).toJson(QJsonDocument::Compact));
    if (kind == AnswerKind::Sealed)
        sendText(res, 200, CatEncrypt::cat_encrypt(json).toLatin1(), "text/plain; charset=utf-8");
    else
        sendText(res, 200, json.toUtf8(), "application/json; charset=utf-8");
}

void logRequest(const std::string& path, bool secure, const QString& user, const QString& outcome) {
    serverlog::line(QStringLiteral("%1 %2 user=%3 %4")
                        .arg(secure ? QStringLiteral("https") : QStringLiteral("http"), QString::fromStdString(path),
                             user.isEmpty() ? QStringLiteral("-") : user, outcome));
}
// A request that failed. The log line names the user the request was for and its purchase key
// (the client's own retry key, no secret), and says whether the request had stored a change
// before it failed, so that an operator can tell a failed purchase from a stored one. A store
// that cannot be reached is answered "try again shortly", not as a fault of the request.
void answerFailure(httplib::Response& res, const httplib::Request& req, const std::string& path, bool secure,
                   const QString& user, const std::exception& ex, bool stored) {
    QString outcome = QStringLiteral("error: ") + QString::fromUtf8(ex.what());
    const QString key = QString::fromStdString(req.get_header_value("Idempotency-Key")).trimmed().left(128);
    if (!key.isEmpty()) outcome += QStringLiteral(" key=") + key;
    if (stored) outcome += QStringLiteral(" stored=yes");
    logRequest(path, secure, user.left(64), outcome);
    const auto* db = dynamic_cast<const DbError*>(&ex);
    if (db && db->unavailable()) {
        res.set_header("Retry-After", "5");
        return sendText(res, 503, "The store is not available; please try again shortly\n", "text/plain");
    }
    sendText(res, 500, "Server error\n", "text/plain");
}
} // namespace

// The one way into a handler: the endpoint's session rule first, then the handler itself.
Reply SchoolServer::Impl::dispatch(const ServedEndpoint& e, const httplib::Request& req, const Fields& f, bool secure,
                                   QByteArray& setCookie) {
    // The cookie is Secure, so only a request over HTTPS can carry a session.
    const std::optional<Session> session =
        secure ? sessions.fromCookieHeader(req.get_header_value("Cookie")) : std::nullopt;
    if (auto refusal = checkAccess(e.access, session ? &*session : nullptr, f, o.settings.school_id)) return *refusal;
    Ctx c{*db,
          o.settings,
          o.appVersion,
          secure,
          &sessions,
          &throttle,
          session ? &*session : nullptr,
          {},
          QString::fromStdString(req.get_header_value("Idempotency-Key")),
          QString::fromStdString(Listener::clientAddress(req, o.trustedProxies))};
    Reply r = api::run(e, c, f);
    setCookie = c.setCookie;
    return r;
}

void SchoolServer::Impl::handle(const ServedEndpoint& e, const httplib::Request& req, httplib::Response& res,
                                bool secure) {
    // Over plain HTTP only the version check is served; everything else needs TLS.
    const bool plainAllowed = e.handler == &api::version;
    if (!secure && (e.scheme == Scheme::Secured || !plainAllowed)) {
        logRequest(req.path, secure, {}, QStringLiteral("refused: needs https"));
        return sendText(res, 403, "This address is served over HTTPS only\n", "text/plain");
    }
    if (e.body != BodyKind::None && fromAnotherSite(req, secure)) {
        logRequest(req.path, secure, {}, QStringLiteral("refused: another site"));
        return sendText(res, 403, "Requests from another site are refused\n", "text/plain");
    }
    const auto form = readForm(req, e.body, e.formName);
    if (!form) {
        logRequest(req.path, secure, {}, QStringLiteral("bad request"));
        return sendText(res, 400, "Bad request\n", "text/plain");
    }
    const Fields f(*form);
    const quint64 storedBefore = Db::storedByThisThread();
    try {
        QByteArray cookie;
        const Reply r = dispatch(e, req, f, secure, cookie);
        logRequest(req.path, secure, r.userId, r.outcome);
        if (!cookie.isEmpty()) res.set_header("Set-Cookie", cookie.toStdString());
        answer(res, r, e.answer);
    } catch (const std::exception& ex) {
        answerFailure(res, req, req.path, secure, f.text(e.access.field), ex, Db::storedByThisThread() != storedBefore);
    }
}

void SchoolServer::Impl::relay(const httplib::Request& req, httplib::Response& res, bool secure) {
    if (fromAnotherSite(req, secure)) {
        logRequest(req.path, secure, {}, QStringLiteral("refused: another site"));
        return sendText(res, 403, "Requests from another site are refused\n", "text/plain");
    }
    const auto form = readForm(req, BodyKind::Sealed, endpointInfo(Endpoint::Relay).formName);
    if (!form) {
        logRequest(req.path, secure, {}, QStringLiteral("bad request"));
        return sendText(res, 400, "Bad request\n", "text/plain");
    }
    const Fields f(*form);
    const QString target = f.text("phptarget");
    const ServedEndpoint* e = endpointByTarget(target);
    Reply r;
    QByteArray cookie;
    const quint64 storedBefore = Db::storedByThisThread();
    try {
        if (!e)
            r = fail(QStringLiteral("Unknown operation"));
        else if (!secure && (e->scheme == Scheme::Secured || e->handler != &api::version))
            r = fail(QStringLiteral("This operation needs HTTPS"));
        else
            r = dispatch(*e, req, f, secure, cookie);
    } catch (const std::exception& ex) {
        return answerFailure(res, req, req.path + " -> " + target.toStdString(), secure,
                             e ? f.text(e->access.field) : QString(), ex, Db::storedByThisThread() != storedBefore);
    }
    logRequest(req.path + " -> " + target.toStdString(), secure, r.userId, r.outcome);
    if (!cookie.isEmpty()) res.set_header("Set-Cookie", cookie.toStdString());
    answer(res, r, AnswerKind::Sealed);
}

void SchoolServer::Impl::serveApi(httplib::Server& s, bool secure) {
    for (const ServedEndpoint& e : endpoints()) {
        auto h = [this, &e, secure](const httplib::Request& req, httplib::Response& res) {
            handle(e, req, res, secure);
        };
        if (e.body == BodyKind::None)
            s.Get(routes::literal(e.path), h);
        else
            s.Post(routes::literal(e.path), h);
    }
    const QString relayPath = QUrl(o.settings.relay_endpoint).path();
    if (!relayPath.isEmpty())
        s.Post(routes::literal(relayPath.toStdString()),
               [this, secure](const httplib::Request& req, httplib::Response& res) { relay(req, res, secure); });
    if (!secure) return;
    siteHooks().servePages(s, SiteParts{*db, sessions, throttle, o, [this] {
                                            if (const auto err = writeClientConfig())
                                                serverlog::line(QStringLiteral("client.json: ") + *err);
                                        }});
}

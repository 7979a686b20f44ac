// Signing in with the school's account: /web/signin/oidc sends the browser to the provider, which
// sends it back to /web/signin/oidc/callback with a code; the server trades the code for an ID
// token over HTTPS, checks it, and opens the session the password sign-in would.
#include "web/Oidc.h"

#include "DeploymentSettings.h"
#include "http/Log.h"
#include "http/Routes.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"
#include "web/Web.h"
#include "web/WebCommon.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <memory>
#include <mutex>

namespace {
constexpr const char* kStartPath = "/web/signin/oidc";
constexpr const char* kCallbackPath = "/web/signin/oidc/callback";
constexpr const char* kBrowserCookie = "sg_oidc";
constexpr qint64 kPendingSeconds = 600;   // from leaving for the provider to coming back
constexpr qint64 kMetadataSeconds = 3600; // the provider's endpoints and keys, read again after
constexpr int kMaxPending = 10000;

struct Pending {
    QString nonce, verifier, redirectUri, next, browser;
    qint64 at = 0;
};

struct Provider {
    QString authorize, token, jwksUri;
    bool basicAuth = true;
    QByteArray jwks;
    qint64 fetchedAt = 0;
};

struct State {
    OidcOptions o;
    std::mutex m;
    QHash<QString, Pending> pending; // by state
    Provider provider;
};

struct Fetched {
    int status = 0; // 0: the provider could not be reached
    QByteArray body;
};

// Only to https:// addresses, with the certificate checked.
Fetched fetch(const OidcOptions& o, const QString& url, const httplib::Params* form = nullptr,
              const httplib::Headers& headers = {}) {
    const QUrl u(url);
    if (u.scheme() != QLatin1String("https") || u.host().isEmpty()) return {};
    const std::string base = QStringLiteral("https://%1:%2").arg(u.host()).arg(u.port(443)).toStdString();
    httplib::Client c(base);
    const QString ca =
        !o.caFile.isEmpty() ? o.caFile : QStringLiteral("/etc/ssl/certs/ca-certificates.crt"); // Debian's bundle
    c.set_ca_cert_path(ca.toLocal8Bit().constData());
    c.enable_server_certificate_verification(true);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    const std::string path = (u.path().isEmpty() ? QStringLiteral("/") : u.path()).toStdString() +
                             (u.hasQuery() ? "?" + u.query(QUrl::FullyEncoded).toStdString() : std::string());
    const auto r = form ? c.Post(path, headers, *form) : c.Get(path, headers);
    if (!r) return {};
    return {r->status, QByteArray::fromStdString(r->body)};
}

QJsonObject jsonOf(const QByteArray& b) {
    return QJsonDocument::fromJson(b).object();
}

// The provider's endpoints and keys, read when old or when `fresh` asks (a key it does not know).
std::optional<Provider> provider(State& st, qint64 now, bool fresh = false) {
    {
        std::lock_guard lock(st.m);
        if (!fresh && st.provider.fetchedAt && now - st.provider.fetchedAt < kMetadataSeconds) return st.provider;
        if (fresh && now - st.provider.fetchedAt < 60) return st.provider; // not more than once a minute
    }
    QString issuer = st.o.issuer;
    if (issuer.endsWith(QLatin1Char('/'))) issuer.chop(1);
    const Fetched d = fetch(st.o, issuer + QStringLiteral("/.well-known/openid-configuration"));
    if (d.status != 200) return std::nullopt;
    const QJsonObject meta = jsonOf(d.body);
    Provider p;
    p.authorize = meta.value(QLatin1String("authorization_endpoint")).toString();
    p.token = meta.value(QLatin1String("token_endpoint")).toString();
    p.jwksUri = meta.value(QLatin1String("jwks_uri")).toString();
    const QJsonArray methods = meta.value(QLatin1String("token_endpoint_auth_methods_supported")).toArray();
    p.basicAuth = methods.isEmpty() || methods.contains(QJsonValue(QStringLiteral("client_secret_basic")));
    if (meta.value(QLatin1String("issuer")).toString() != st.o.issuer ||
        !p.authorize.startsWith(QLatin1String("https://")) || !p.token.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const Fetched k = fetch(st.o, p.jwksUri);
    if (k.status != 200) return std::nullopt;
    p.jwks = k.body;
    p.fetchedAt = now;
    std::lock_guard lock(st.m);
    st.provider = p;
    return p;
}

QString unreachable(const OidcOptions& o) {
    return o.staffPasswords
               ? QStringLiteral("The school's sign-in service cannot be reached just now. Please try again "
                                "later, or sign in with your password. "
                                "現在未能連接學校的登入服務，請稍後再試，或以密碼登入。")
               : QStringLiteral("The school's sign-in service cannot be reached just now. Please try again "
                                "later. 現在未能連接學校的登入服務，請稍後再試。");
}

// The name the browser reached this server by, when it is a plain host name or address.
QString hostOf(const httplib::Request& req) {
    const QString h = QString::fromStdString(req.get_header_value("Host"));
    for (QChar c : h)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral(".-:[]").contains(c)) return {};
    return h;
}

void start(State& st, const QList<web::PageRule>& rules, const httplib::Request& req, httplib::Response& res) {
    const QString next = web::param(req, "next");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto p = provider(st, now);
    if (!p) {
        serverlog::line(QStringLiteral("https %1: the provider cannot be reached").arg(QLatin1String(kStartPath)));
        return web::signInPage(res, 503, next, unreachable(st.o), true, &st.o);
    }
    const QString host = hostOf(req);
    if (host.isEmpty()) return web::signInPage(res, 400, next, QStringLiteral("Bad request. 要求無效。"), true, &st.o);
    Pending pend;
    pend.nonce = Sessions::randomToken();
    pend.verifier = Sessions::randomToken(); // 64 characters of the verifier's alphabet
    pend.redirectUri = QStringLiteral("https://%1%2").arg(host, QLatin1String(kCallbackPath));
    pend.next = QString::fromStdString(web::safeNext(rules, next));
    pend.browser = Sessions::randomToken();
    pend.at = now;
    const QString state = Sessions::randomToken();
    {
        std::lock_guard lock(st.m);
        for (auto it = st.pending.begin(); it != st.pending.end();)
            it = now - it->at > kPendingSeconds ? st.pending.erase(it) : std::next(it);
        if (st.pending.size() >= kMaxPending) return web::signInPage(res, 503, next, unreachable(st.o), true, &st.o);
        st.pending.insert(state, pend);
    }
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("client_id"), st.o.clientId);
    q.addQueryItem(QStringLiteral("redirect_uri"), pend.redirectUri);
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    q.addQueryItem(QStringLiteral("state"), state);
    q.addQueryItem(QStringLiteral("nonce"), pend.nonce);
    q.addQueryItem(QStringLiteral("code_challenge"),
                   oidc::base64Url(QCryptographicHash::hash(pend.verifier.toLatin1(), QCryptographicHash::Sha256)));
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    QUrl to(p->authorize);
    QUrlQuery all(to);
    for (const auto& [k, v] : q.queryItems(QUrl::FullyEncoded))
        all.addQueryItem(k, v);
    to.setQuery(all);
    // Lax: the provider's answer is a top-level navigation from its own site.
    res.set_header("Set-Cookie", std::string(kBrowserCookie) + "=" + pend.browser.toStdString() +
                                     "; Max-Age=600; Path=" + kStartPath + "; Secure; HttpOnly; SameSite=Lax");
    res.set_redirect(to.toString(QUrl::FullyEncoded).toStdString(), 303);
}

// No brake here as on a password: the answer needs a state this server gave this browser, once,
// and the provider's signature; there is nothing to guess.
void callback(State& st, Db& db, Sessions& sessions, const QString& school, const httplib::Request& req,
              httplib::Response& res) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto refuse = [&](int status, const QString& why, const QString& logged) {
        serverlog::line(QStringLiteral("https %1 refused: %2").arg(QLatin1String(kCallbackPath), logged));
        web::signInPage(res, status, {}, why, true, &st.o);
    };
    const QString state = web::param(req, "state");
    std::optional<Pending> pend;
    {
        std::lock_guard lock(st.m);
        // Taken out at once: a state serves one answer, never a replay.
        const auto it = st.pending.find(state);
        if (!state.isEmpty() && it != st.pending.end()) {
            pend = *it;
            st.pending.erase(it);
        }
    }
    const QString browser = Sessions::cookieValue(req.get_header_value("Cookie"), kBrowserCookie);
    if (!pend || now - pend->at > kPendingSeconds || !web::sameToken(browser, pend->browser))
        return refuse(400,
                      QStringLiteral("This sign-in has expired or was already used. Please start again. "
                                     "此登入已逾時或已使用，請重新開始。"),
                      QStringLiteral("unknown, used or expired state"));
    // An answer that names its issuer must name ours (a provider mix-up otherwise).
    if (req.has_param("iss") && web::param(req, "iss") != st.o.issuer)
        return refuse(401,
                      QStringLiteral("The school's sign-in could not be verified. Please start again. "
                                     "未能核實學校帳戶登入，請重新開始。"),
                      QStringLiteral("the answer names another issuer"));
    if (!web::param(req, "error").isEmpty())
        return refuse(401, QStringLiteral("The school's sign-in was not completed. 未能完成學校帳戶登入。"),
                      QStringLiteral("the provider said ") + web::param(req, "error").left(64));
    const auto p = provider(st, now);
    if (!p) return refuse(503, unreachable(st.o), QStringLiteral("the provider cannot be reached"));
    httplib::Params form{{"grant_type", "authorization_code"},
                         {"code", web::param(req, "code").toStdString()},
                         {"redirect_uri", pend->redirectUri.toStdString()},
                         {"code_verifier", pend->verifier.toStdString()},
                         {"client_id", st.o.clientId.toStdString()}};
    httplib::Headers headers;
    if (p->basicAuth) {
        const QByteArray pair =
            QUrl::toPercentEncoding(st.o.clientId) + ':' + QUrl::toPercentEncoding(st.o.clientSecret);
        headers.emplace("Authorization", "Basic " + pair.toBase64().toStdString());
    } else {
        form.emplace("client_secret", st.o.clientSecret.toStdString());
    }
    const Fetched t = fetch(st.o, p->token, &form, headers);
    if (t.status == 0) return refuse(503, unreachable(st.o), QStringLiteral("the token endpoint cannot be reached"));
    const QByteArray idToken = jsonOf(t.body).value(QLatin1String("id_token")).toString().toLatin1();
    const QString notVerified = QStringLiteral(
        "The school's sign-in could not be verified. Please start again. 未能核實學校帳戶登入，請重新開始。");
    if (t.status != 200 || idToken.isEmpty())
        return refuse(401, notVerified, QStringLiteral("the token endpoint answered %1").arg(t.status));
    oidc::Verified v = oidc::verifyIdToken(idToken, p->jwks, st.o.issuer, st.o.clientId, pend->nonce, now);
    if (!v.error.isEmpty() && v.error.contains(QLatin1String("signature"))) {
        // Keys turn over: a token signed by a key not yet read is checked once more against the new set.
        if (const auto again = provider(st, now, true))
            v = oidc::verifyIdToken(idToken, again->jwks, st.o.issuer, st.o.clientId, pend->nonce, now);
    }
    if (!v.error.isEmpty()) return refuse(401, notVerified, v.error);
    const QString email = v.claims.value(QLatin1String("email")).toString().toLower();
    const QJsonValue ev = v.claims.value(QLatin1String("email_verified"));
    const bool verified = ev.toBool() || ev.toString() == QLatin1String("true");
    if (email.isEmpty() || !verified)
        return refuse(403,
                      QStringLiteral("The school account's e-mail address is not verified, so it cannot sign in here. "
                                     "學校帳戶的電郵地址未經核實，不能在此登入。"),
                      QStringLiteral("no verified e-mail"));
    const auto u = findUserByEmail(db, school, email);
    if (!u || u->isStudent() || store::isDisabled(db, school, u->id))
        return refuse(403,
                      QStringLiteral("No staff account of this school has the e-mail address %1. Ask the school's "
                                     "administrator to add it to the roster. 本校沒有以此電郵地址登記的教職員帳戶，"
                                     "請聯絡學校管理員。")
                          .arg(email),
                      QStringLiteral("no staff account for the e-mail"));
    res.set_header("Set-Cookie", Sessions::setCookie(sessions.open(*u)).toStdString());
    res.set_header("Set-Cookie", std::string(kBrowserCookie) + "=; Max-Age=0; Path=" + kStartPath +
                                     "; Secure; HttpOnly; SameSite=Lax");
    serverlog::line(QStringLiteral("https %1 user=%2 ok").arg(QLatin1String(kCallbackPath), u->id));
    res.set_redirect(pend->next.isEmpty() ? std::string("/admin/") : pend->next.toStdString(), 303);
}
} // namespace

void web::serveOidc(httplib::Server& s, Db& db, Sessions& sessions, const DeploymentSettings& settings,
                    const OidcOptions& o) {
    if (!o.enabled()) return;
    auto st = std::make_shared<State>();
    st->o = o;
    s.Get(routes::literal(kStartPath),
          [st, rules = pageRules(settings)](const httplib::Request& req, httplib::Response& res) {
              start(*st, rules, req, res);
          });
    s.Get(routes::literal(kCallbackPath),
          [st, &db, &sessions, school = settings.school_id](const httplib::Request& req, httplib::Response& res) {
              callback(*st, db, sessions, school, req, res);
          });
}

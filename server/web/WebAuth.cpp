// The staff pages' guard: a live session of the right user before any page runs, a sign-in form
// in its place otherwise, and a form token bound to the session cookie for every form.
#include "web/Web.h"

#include "DeploymentSettings.h"
#include "http/Access.h"
#include "http/Listener.h"
#include "http/Log.h"
#include "http/Routes.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreLogin.h"
#include "web/Html.h"
#include "web/Page.h"
#include "web/WebCommon.h"
#include "web/admin/Console.h"

#include <httplib.h>
#include <openssl/crypto.h>

namespace {
constexpr const char* kSignInPath = "/web/signin";
constexpr const char* kSignOutPath = "/web/signout";
constexpr const char* kSignInCookie = "sg_signin";

using web::PageRule;

// The session the guard let through for the request this thread is answering: form tokens are
// made and checked only against it.
thread_local const Session* guarded = nullptr;
struct GuardedScope {
    explicit GuardedScope(const Session& s) { guarded = &s; }
    ~GuardedScope() { guarded = nullptr; }
    GuardedScope(const GuardedScope&) = delete;
    GuardedScope& operator=(const GuardedScope&) = delete;
};

// The sign-out form's token for the page this thread is rendering, while someone is signed in.
thread_local QString signOutToken;
struct SignOutScope {
    explicit SignOutScope(const QString& token) { signOutToken = token; }
    ~SignOutScope() { signOutToken.clear(); }
    SignOutScope(const SignOutScope&) = delete;
    SignOutScope& operator=(const SignOutScope&) = delete;
};
QString signOutTokenFor(const httplib::Request& req, const Session& s) {
    return Sessions::csrfFor(Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie), s.userId);
}

const PageRule* ruleFor(const QList<PageRule>& list, const std::string& path) {
    for (const PageRule& r : list)
        if (r.path == path) return &r;
    return nullptr;
}

// Runs inside the page's own handler, so its form fields are read: a POST names its staff
// member in them as a GET does in its query.
bool allowed(const PageRule& r, const std::optional<Session>& s, const httplib::Request& req, const QString& school) {
    if (!s || s->school != school) return false;
    if (!r.userParam) return true;
    if (s->isStudent()) return false;
    return web::param(req, r.userParam) == s->userId;
}

// Only back to a guarded page of this server: never to another site.
std::string safeNext(const QList<PageRule>& list, const QString& next) {
    const std::string n = next.toStdString();
    const std::string path = n.substr(0, n.find('?'));
    if (!ruleFor(list, path) || n.find_first_of("\r\n\\") != std::string::npos) return {};
    return n;
}

// `asError`: the message says what went wrong, rather than only asking to sign in.
void signInPage(httplib::Response& res, int status, const QString& next, const QString& message, bool asError = true) {
    const QString token = Sessions::randomToken();
    res.set_header("Set-Cookie", std::string(kSignInCookie) + "=" + token.toStdString() +
                                     "; Max-Age=1800; Path=" + kSignInPath + "; Secure; HttpOnly; SameSite=Strict");
    web::Data d;
    const auto [en, tc] = web::splitBilingual(message);
    d.set("message", web::message(asError ? web::Msg::Error : web::Msg::Note, en, tc));
    d.set("action", kSignInPath);
    d.set("csrf", web::str(Sessions::csrfFor(token)));
    d.set("next", web::str(next));
    web::send(res, status,
              web::renderPage(QStringLiteral("Sign in"), QStringLiteral("登入"), QStringLiteral("signin"), d));
}

// A form posted from a page of another site, with the user's cookie: refused before it is read.
bool refuseOtherSite(const httplib::Request& req, httplib::Response& res) {
    if (!fromAnotherSite(req, true)) return false;
    serverlog::line(QStringLiteral("https %1 refused: another site").arg(QString::fromStdString(req.path)));
    web::send(res, 403,
              web::messagePage(QStringLiteral("Gems"), QStringLiteral("寶石"), web::Msg::Error,
                               QStringLiteral("Requests from another site are refused."),
                               QStringLiteral("不接受來自其他網站的要求。")));
    return true;
}

void signIn(Db& db, Sessions& sessions, LoginThrottle& throttle, const QList<PageRule>& list, const QString& school,
            const QList<QHostAddress>& trusted, const httplib::Request& req, httplib::Response& res) {
    if (refuseOtherSite(req, res)) return;
    const QString next = web::param(req, "next");
    const QString cookie = Sessions::cookieValue(req.get_header_value("Cookie"), kSignInCookie);
    if (cookie.isEmpty() || !web::sameToken(web::bodyParam(req, "csrf"), Sessions::csrfFor(cookie)))
        return web::send(res, 403,
                         web::messagePage(QStringLiteral("Sign in"), QStringLiteral("登入"), web::Msg::Error,
                                          QStringLiteral("This form has expired. Please reload the page."),
                                          QStringLiteral("表格已逾時，請重新載入此頁。")));
    const QString name = web::param(req, "user_name");
    using Outcome = store::PasswordCheck::Outcome;
    const store::PasswordCheck check = store::signIn(db, &throttle, school, name, web::param(req, "user_password"),
                                                     QString::fromStdString(Listener::clientAddress(req, trusted)));
    if (check.outcome == Outcome::Overlong)
        return signInPage(res, 401, next, QStringLiteral("Incorrect account or password"));
    if (check.outcome == Outcome::Braked) return signInPage(res, 429, next, LoginThrottle::refusal(check.wait));
    if (check.outcome != Outcome::Good) {
        serverlog::line(QStringLiteral("https %1 user=%2 refused").arg(QLatin1String(kSignInPath), name));
        return signInPage(res, 401, next, QStringLiteral("Incorrect account or password"));
    }
    const auto& u = check.user;
    const QString token = sessions.open(*u);
    res.set_header("Set-Cookie", Sessions::setCookie(token).toStdString());
    serverlog::line(QStringLiteral("https %1 user=%2 ok").arg(QLatin1String(kSignInPath), u->id));
    const std::string to = safeNext(list, next);
    if (to.empty()) {
        const SignOutScope signOut(Sessions::csrfFor(token, u->id));
        return web::send(
            res, 200,
            web::renderPage(QStringLiteral("Signed in"), QStringLiteral("已登入"), QStringLiteral("signed_in"), {}));
    }
    res.set_redirect(to, 303);
}

// Ends this browser's session (its row in the store too) and shows the sign-in form: a shared
// staff-room computer is left signed in to no one. A form of any page that was shown signed in.
void signOut(Sessions& sessions, const QString& school, const httplib::Request& req, httplib::Response& res) {
    const auto session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
    if (session && session->school == school) {
        if (!web::sameToken(web::bodyParam(req, "csrf"), signOutTokenFor(req, *session)))
            return web::send(res, 403,
                             web::messagePage(QStringLiteral("Sign in"), QStringLiteral("登入"), web::Msg::Error,
                                              QStringLiteral("This form has expired. Please reload the page."),
                                              QStringLiteral("表格已逾時，請重新載入此頁。")));
        sessions.close(*session);
        serverlog::line(
            QStringLiteral("https %1 user=%2 signed out").arg(QLatin1String(kSignOutPath), session->userId));
    }
    res.set_header(
        "Set-Cookie",
        (QByteArray(Sessions::kCookie) + "=; Max-Age=0; Path=/; Secure; HttpOnly; SameSite=Strict").toStdString());
    signInPage(res, 200, {}, QStringLiteral("You have signed out. 你已登出。"), false);
}

} // namespace

bool web::sameToken(const QString& given, const QString& expected) {
    const QByteArray a = given.toUtf8(), b = expected.toUtf8();
    return !b.isEmpty() && a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

QString web::bodyParam(const httplib::Request& req, const char* name) {
    if (req.is_multipart_form_data())
        return req.has_file(name) ? QString::fromStdString(req.get_file_value(name).content) : QString();
    // The library mixes a form's fields with the query's; the body alone is read here.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) return {};
    httplib::Params fields;
    httplib::detail::parse_query_text(req.body, fields);
    const auto it = fields.find(name);
    return it == fields.end() ? QString() : QString::fromStdString(it->second);
}

QList<PageRule> web::pageRules(const DeploymentSettings& settings) {
    QList<PageRule> list{{"/Plan/index.php", nullptr},
                         {"/Mission/index_en.php", "uid"},
                         {"/Mission/index_multi_en.php", "uid"},
                         {"/Reward/Admin_Reward_" + settings.app_code.toStdString() + ".html", "code"}};
    // The console checks the staff member and the right itself; without a session its pages
    // show the sign-in form.
    for (const std::string& p : console::paths())
        list.append({p, nullptr});
    return list;
}

QString web::formTokenValue(const httplib::Request& req, const QString& userId) {
    if (!guarded || guarded->userId != userId) return {};
    const QString token = Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie);
    return Sessions::csrfFor(token, userId);
}

QString web::formToken(const httplib::Request& req, const QString& userId) {
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(formTokenValue(req, userId));
}

// A token for this cookie and user can only come from a page the guard served to that same
// user, and it is accepted only with that user's live session.
bool web::refuseForgedForm(const httplib::Request& req, httplib::Response& res, const QString& userId) {
    const QString token = Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie);
    if (guarded && guarded->userId == userId && !token.isEmpty() &&
        sameToken(bodyParam(req, "csrf"), Sessions::csrfFor(token, userId)))
        return false;
    send(res, 403,
         messagePage(QStringLiteral("Gems"), QStringLiteral("寶石"), Msg::Error,
                     QStringLiteral("This form has expired. Please reload the page."),
                     QStringLiteral("表格已逾時，請重新載入此頁。")));
    return true;
}

web::Pages::Pages(httplib::Server& s, Sessions& sessions, const DeploymentSettings& settings)
    : s_(s), sessions_(sessions), rules_(pageRules(settings)), school_(settings.school_id) {}

void web::Pages::add(bool post, const std::string& path, Handler h) {
    const PageRule* found = ruleFor(rules_, path);
    if (!found) throw std::logic_error("a staff page without a session rule: " + path);
    auto guard = [&sessions = sessions_, rule = *found, school = school_, h = std::move(h)](const httplib::Request& req,
                                                                                            httplib::Response& res) {
        if (req.method == "POST" && refuseOtherSite(req, res)) return;
        std::optional<Session> session;
        try {
            session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
        } catch (const std::exception& e) {
            return web::answerFailure(req, res, QStringLiteral("-"), e, false);
        }
        // Every page shown to a signed-in browser can sign it out, a refusal included.
        const SignOutScope signOut(session ? signOutTokenFor(req, *session) : QString());
        if (allowed(rule, session, req, school)) {
            const GuardedScope scope(*session);
            const quint64 storedBefore = Db::storedByThisThread();
            try {
                return h(req, res);
            } catch (const std::exception& e) {
                return web::answerFailure(req, res, session->userId, e, Db::storedByThisThread() != storedBefore);
            }
        }
        serverlog::line(
            QStringLiteral("https %1 refused: no session for this page").arg(QString::fromStdString(req.path)));
        const QString why =
            session ? QStringLiteral("Please sign in as the staff member this page is for. 請以此頁的教職員身分登入。")
                    : QStringLiteral("Please sign in. 請登入。");
        if (req.method == "GET")
            signInPage(res, 401, QString::fromStdString(req.target), why, session.has_value());
        else {
            const auto [en, tc] = web::splitBilingual(why);
            send(res, 403,
                 web::messagePage(QStringLiteral("Sign in"), QStringLiteral("登入"), web::Msg::Error, en, tc));
        }
    };
    if (post)
        s_.Post(routes::literal(path), std::move(guard));
    else
        s_.Get(routes::literal(path), std::move(guard));
}

QString web::signOutFormToken() {
    return signOutToken;
}

void web::serveSignIn(httplib::Server& s, Db& db, Sessions& sessions, LoginThrottle& throttle,
                      const DeploymentSettings& settings, const QList<QHostAddress>& trustedProxies) {
    s.Post(routes::literal(kSignOutPath),
           [&sessions, school = settings.school_id](const httplib::Request& req, httplib::Response& res) {
               signOut(sessions, school, req, res);
           });
    s.Post(routes::literal(kSignInPath),
           [&db, &sessions, &throttle, list = pageRules(settings), school = settings.school_id,
            trusted = trustedProxies](const httplib::Request& req, httplib::Response& res) {
               signIn(db, sessions, throttle, list, school, trusted, req, res);
           });
}

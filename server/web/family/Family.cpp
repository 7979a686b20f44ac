#include "web/family/Family.h"

#include "DeploymentSettings.h"
#include "admin/AdminVerbs.h"
#include "http/Listener.h"
#include "http/Log.h"
#include "http/Routes.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreFamily.h"
#include "store/StoreMissions.h"
#include "store/Users.h"
#include "web/Page.h"
#include "web/WebCommon.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/crypto.h>

namespace family {
namespace {
namespace fam = store::family;
using web::Data;
using web::str;

// Before a session, a form's token is bound to a short-lived cookie of its own, as the staff
// sign-in form's is.
constexpr const char* kFormCookie = "sg_family_form";
constexpr int kMaxEmail = 254;
constexpr int kMaxPassword = 256;
constexpr int kListed = 20; // records and orders shown per child: the latest, enough for a phone

struct Env {
    Db& db;
    Sessions& sessions;
    LoginThrottle& throttle;
    QString school;
    QList<QHostAddress> trustedProxies; // whose X-Forwarded-For names the client for the brake
};

// One request: who asks, and the token their forms carry.
struct Visit {
    const Env& e;
    const httplib::Request& req;
    httplib::Response& res;
    std::optional<fam::Guardian> guardian;
    QString token;           // the session cookie's token, when signed in
    QString formToken;       // the pre-session form cookie's token
    bool preSession = false; // a sign-in or sign-up form: its token is the form cookie's
};

bool sameToken(const QString& given, const QString& expected) {
    const QByteArray a = given.toLatin1(), b = expected.toLatin1();
    return !b.isEmpty() && a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

QString csrfOf(const Visit& v) {
    if (v.guardian && !v.preSession)
        return Sessions::csrfFor(v.token, QStringLiteral("guardian:%1").arg(v.guardian->id));
    return Sessions::csrfFor(v.formToken, QStringLiteral("family-form"));
}

// A browser names the page a POST comes from; a page of another site must not act here.
bool fromAnotherSite(const httplib::Request& req) {
    if (QByteArray::fromStdString(req.get_header_value("Sec-Fetch-Site")).toLower() == "cross-site") return true;
    if (!req.has_header("Origin")) return false;
    const QByteArray origin = QByteArray::fromStdString(req.get_header_value("Origin")).toLower();
    const QByteArray host = QByteArray::fromStdString(req.get_header_value("Host")).toLower();
    return host.isEmpty() || origin != "https://" + host;
}

QString sessionCookie(const QString& token, qint64 maxAge) {
    return QStringLiteral("%1=%2; Max-Age=%3; Path=/family/; Secure; HttpOnly; SameSite=Strict")
        .arg(QLatin1String(kCookie), token)
        .arg(maxAge);
}

QString brakeKey(const QString& school, const QString& email) {
    // Account keys hold a line break; this one cannot be a staff account's name.
    return school + QStringLiteral("\nguardian ") + email;
}

QString normalEmail(const QString& e) {
    return e.trimmed().toLower();
}

bool emailShaped(const QString& e) {
    static const QRegularExpression re(QStringLiteral("^[^@\\s<>\"]+@[^@\\s<>\"]+\\.[^@\\s<>\"]+$"));
    return e.size() <= kMaxEmail && re.match(e).hasMatch();
}

// A guardian's password follows the rule of every adult account: the staff rule.
std::optional<QString> passwordProblem(const QString& pw) {
    return Password::refusal(pw, false);
}

void send(Visit& v, int status, const QString& en, const QString& tc, const QString& tmpl, Data d) {
    d.set("csrf", str(csrfOf(v)));
    d.set("signed_in", v.guardian.has_value());
    if (v.guardian) d.set("email", str(v.guardian->email));
    web::send(v.res, status, web::renderPage(en, tc, tmpl, d));
}

void sendMessage(Visit& v, int status, web::Msg kind, const QString& text) {
    const auto [en, tc] = web::splitBilingual(text);
    Data d;
    d.set("message", web::message(kind, en, tc));
    send(v, status, QStringLiteral("Family"), QStringLiteral("家長"), QStringLiteral("family_message"), d);
}

Data errorOf(const QString& text) {
    const auto [en, tc] = web::splitBilingual(text);
    return web::message(web::Msg::Error, en, tc);
}

// --- the pages

void signInPage(Visit& v, int status, const std::optional<Data>& message = std::nullopt) {
    Data d;
    d.set("email_value", str(normalEmail(web::param(v.req, "email"))));
    if (message) d.set("message", *message);
    send(v, status, QStringLiteral("Family sign-in"), QStringLiteral("家長登入"), QStringLiteral("family_signin"), d);
}

void signUpPage(Visit& v, int status, const std::optional<Data>& message = std::nullopt) {
    Data d;
    d.set("code_value", str(fam::normalCode(web::param(v.req, "code")).left(40)));
    d.set("email_value", str(normalEmail(web::param(v.req, "email")).left(kMaxEmail)));
    d.set("min_password", std::to_string(Password::minLength(false)));
    if (message) d.set("message", *message);
    send(v, status, QStringLiteral("Family sign-up"), QStringLiteral("家長登記"), QStringLiteral("family_signup"), d);
}

Data childSummary(const fam::Child& c, const QList<GemKind>& kinds) {
    Data d;
    d.set("id", str(c.id));
    d.set("name_en", str(c.nameEn));
    d.set("name_tc", str(c.nameTc));
    d.set("class_name", str(c.className));
    d.set("class_no", str(c.classNum));
    d.set("href", str(QStringLiteral("/family/child?student=") + QString::fromLatin1(QUrl::toPercentEncoding(c.id))));
    Data counts = web::list();
    for (int i = 0; i < kinds.size() && i < 5; ++i) {
        Data g;
        g.set("index", std::to_string(i));
        g.set("name_en", str(kinds[i].nameEn));
        g.set("name_tc", str(kinds[i].nameTc));
        g.set("count", std::to_string(c.gems[std::size_t(i)]));
        counts.push_back(g);
    }
    d.set("counts", counts);
    return d;
}

void homePage(Visit& v, int status = 200, const std::optional<Data>& message = std::nullopt) {
    const QList<GemKind> kinds = gemKinds(v.e.db, v.e.school);
    Data list = web::list();
    for (const fam::Child& c : fam::children(v.e.db, v.e.school, v.guardian->id))
        list.push_back(childSummary(c, kinds));
    Data d;
    d.set("children", list);
    d.set("no_children", list.is_empty_list());
    if (message) d.set("message", *message);
    send(v, status, QStringLiteral("My children"), QStringLiteral("我的子女"), QStringLiteral("family_home"), d);
}

QString orderState(const QString& s) {
    if (s == QLatin1String("handed")) return QStringLiteral("Handed over 已領取");
    if (s == QLatin1String("cancelled")) return QStringLiteral("Cancelled 已取消");
    return QStringLiteral("Waiting 等待領取");
}

void childPage(Visit& v) {
    const QString id = web::param(v.req, "student");
    const auto c = fam::child(v.e.db, v.e.school, v.guardian->id, id);
    if (!c) {
        serverlog::line(QStringLiteral("https /family/child guardian=%1 refused: not linked").arg(v.guardian->id));
        return sendMessage(v, 404, web::Msg::Error,
                           QStringLiteral("This child is not linked to your account. 此學生未有連結至你的帳戶。"));
    }
    const fam::Switches sw = fam::switches(v.e.db);
    const QString since = sw.since.isEmpty() ? QString() : sw.since + QStringLiteral(" 00:00:00");
    const QList<GemKind> kinds = gemKinds(v.e.db, v.e.school);
    Data d = childSummary(*c, kinds);
    Data records = web::list();
    for (const fam::ChildRecord& r : fam::childRecords(v.e.db, c->id, since, {}, sw.staffNames, kListed)) {
        Data x;
        x.set("at", str(r.at.left(16)));
        x.set("title", str(r.title));
        x.set("reason", str(r.reason));
        x.set("has_reason", !r.reason.isEmpty() && r.reason != r.title);
        if (!r.giverEn.isEmpty()) x.set("giver", str(r.giverEn + QLatin1Char(' ') + r.giverTc));
        x.set("chips", web::gemChips(kinds, r.gems, true));
        x.set("id", std::to_string(r.id));
        records.push_back(x);
    }
    d.set("records", records);
    d.set("no_records", records.is_empty_list());
    Data orders = web::list();
    for (const fam::ChildOrder& o : fam::childOrders(v.e.db, c->id, since, {}, kListed)) {
        Data x;
        x.set("at", str(o.at.left(16)));
        x.set("product", str(o.product));
        x.set("state", str(orderState(o.state)));
        x.set("state_class", o.state.isEmpty() ? "waiting" : str(o.state));
        x.set("id", std::to_string(o.id));
        orders.push_back(x);
    }
    d.set("orders", orders);
    d.set("no_orders", orders.is_empty_list());
    Data missions = web::list();
    for (const store::ListedMission& m : store::listedMissions(v.e.db, v.e.school, c->id, std::nullopt)) {
        Data x;
        x.set("name", str(m.name));
        x.set("info", str(m.info));
        x.set("until", str(m.closeTime.left(10)));
        x.set("done", m.done);
        missions.push_back(x);
    }
    d.set("missions", missions);
    d.set("no_missions", missions.is_empty_list());
    d.set("staff_names", sw.staffNames);
    // A section of an empty string still shows: the date only when there is one.
    if (!sw.since.isEmpty()) d.set("since", str(sw.since));
    send(v, 200, c->nameEn, c->nameTc, QStringLiteral("family_child"), d);
}

void settingsPage(Visit& v, int status = 200, const std::optional<Data>& message = std::nullopt) {
    Data d;
    d.set("recap", v.guardian->recap);
    d.set("lang_en", v.guardian->language != QLatin1String("Ch_Zh"));
    d.set("lang_tc", v.guardian->language == QLatin1String("Ch_Zh"));
    d.set("min_password", std::to_string(Password::minLength(false)));
    if (message) d.set("message", *message);
    send(v, status, QStringLiteral("Family settings"), QStringLiteral("家長設定"), QStringLiteral("family_settings"),
         d);
}

// --- the forms

void openSession(Visit& v, qint64 guardianId) {
    const QString token = Sessions::randomToken();
    const qint64 now = v.e.sessions.now();
    fam::openSession(v.e.db, Sessions::tokenHash(token), guardianId, now + Sessions::kLifetime, now);
    v.res.set_header("Set-Cookie", sessionCookie(token, Sessions::kLifetime).toStdString());
}

QString codeRefusal(fam::CodeResult r) {
    switch (r) {
    case fam::CodeResult::Used:
        return QStringLiteral("This code has been used already. 此代碼已被使用。");
    case fam::CodeResult::Expired:
        return QStringLiteral("This code has expired; please ask the school for a new letter. "
                              "此代碼已過期，請向學校索取新信件。");
    case fam::CodeResult::EmailTaken:
        return QStringLiteral("An account with this e-mail exists: sign in and link the child with the code. "
                              "此電郵已有帳戶：請登入後以代碼連結子女。");
    default:
        return QStringLiteral("This code is not known. 此代碼無效。");
    }
}

// The code forms' brake: the e-mail's and the address's counts of failed tries, shared with
// the sign-in, so neither a code nor a password can be guessed from one place.
std::optional<QString> braked(Visit& v, const QString& email) {
    const qint64 wait = v.e.throttle.waitFor(
        brakeKey(v.e.school, email), QString::fromStdString(Listener::clientAddress(v.req, v.e.trustedProxies)));
    if (wait > 0) return LoginThrottle::refusal(wait);
    return std::nullopt;
}

void failedTry(Visit& v, const QString& email) {
    v.e.throttle.failed(brakeKey(v.e.school, email),
                        QString::fromStdString(Listener::clientAddress(v.req, v.e.trustedProxies)));
}

void signInPost(Visit& v) {
    const QString email = normalEmail(web::param(v.req, "email"));
    const QString pw = web::param(v.req, "password");
    if (email.size() > kMaxEmail || pw.size() > kMaxPassword)
        return signInPage(v, 401, errorOf(QStringLiteral("Incorrect e-mail or password 電郵或密碼不正確")));
    if (auto why = braked(v, email)) return signInPage(v, 429, errorOf(*why));
    const auto g = fam::guardianByEmail(v.e.db, v.e.school, email);
    // An unknown e-mail costs the same derivation as a wrong password, and gets the same answer.
    const bool good = Password::verify(pw, g ? g->pwHash : Password::dummyHash()) && g;
    if (!good) {
        failedTry(v, email);
        serverlog::line(QStringLiteral("https /family/ sign-in refused"));
        return signInPage(v, 401, errorOf(QStringLiteral("Incorrect e-mail or password 電郵或密碼不正確")));
    }
    v.e.throttle.succeeded(brakeKey(v.e.school, email));
    openSession(v, g->id);
    serverlog::line(QStringLiteral("https /family/ guardian=%1 signed in").arg(g->id));
    v.res.set_redirect("/family/", 303);
}

void signUpPost(Visit& v) {
    const QString email = normalEmail(web::param(v.req, "email"));
    const QString code = web::param(v.req, "code");
    const QString pw = web::param(v.req, "password");
    if (!emailShaped(email))
        return signUpPage(v, 400,
                          errorOf(QStringLiteral("Please give a valid e-mail address. 請輸入有效的電郵地址。")));
    if (auto p = passwordProblem(pw)) return signUpPage(v, 400, errorOf(*p));
    if (auto why = braked(v, email)) return signUpPage(v, 429, errorOf(*why));
    fam::CodeUse u;
    if (fam::codeShaped(code)) u = fam::signUp(v.e.db, v.e.school, code, email, Password::hash(pw), v.e.sessions.now());
    if (u.result != fam::CodeResult::Linked) {
        failedTry(v, email);
        serverlog::line(QStringLiteral("https /family/signup refused: code"));
        return signUpPage(v, u.result == fam::CodeResult::EmailTaken ? 409 : 400, errorOf(codeRefusal(u.result)));
    }
    openSession(v, u.guardianId);
    serverlog::line(QStringLiteral("https /family/signup guardian=%1 linked %2").arg(u.guardianId).arg(u.studentId));
    v.res.set_redirect("/family/", 303);
}

void linkPost(Visit& v) {
    const QString code = web::param(v.req, "code");
    if (auto why = braked(v, v.guardian->email)) return homePage(v, 429, errorOf(*why));
    fam::CodeUse u;
    if (fam::codeShaped(code)) u = fam::linkChild(v.e.db, v.e.school, code, v.guardian->id, v.e.sessions.now());
    if (u.result != fam::CodeResult::Linked) {
        failedTry(v, v.guardian->email);
        return homePage(v, 400, errorOf(codeRefusal(u.result)));
    }
    serverlog::line(QStringLiteral("https /family/link guardian=%1 linked %2").arg(v.guardian->id).arg(u.studentId));
    homePage(v, 200,
             web::message(web::Msg::Done, QStringLiteral("The child is linked."), QStringLiteral("已連結子女。"),
                          QStringLiteral("done")));
}

void settingsPost(Visit& v) {
    const QString what = web::param(v.req, "do");
    if (what == QLatin1String("password")) {
        const QString current = web::param(v.req, "current");
        const QString pw = web::param(v.req, "password");
        if (auto why = braked(v, v.guardian->email)) return settingsPage(v, 429, errorOf(*why));
        if (current.size() > kMaxPassword || !Password::verify(current, v.guardian->pwHash)) {
            failedTry(v, v.guardian->email);
            return settingsPage(v, 401, errorOf(QStringLiteral("The current password is not right. 現有密碼不正確。")));
        }
        if (auto p = passwordProblem(pw)) return settingsPage(v, 400, errorOf(*p));
        fam::setPassword(v.e.db, v.guardian->id, Password::hash(pw));
        // Every other device is signed out; this one carries on with a new session.
        openSession(v, v.guardian->id);
        return sendMessage(v, 200, web::Msg::Done,
                           QStringLiteral("The password is changed; other devices are signed out. "
                                          "密碼已更改，其他裝置已登出。"));
    }
    const QString lang = web::param(v.req, "language");
    if (lang != QLatin1String("En") && lang != QLatin1String("Ch_Zh"))
        return settingsPage(v, 400, errorOf(QStringLiteral("Choose a language. 請選擇語言。")));
    fam::setPreferences(v.e.db, v.guardian->id, !web::param(v.req, "recap").isEmpty(), lang);
    v.guardian->recap = !web::param(v.req, "recap").isEmpty();
    v.guardian->language = lang;
    settingsPage(
        v, 200,
        web::message(web::Msg::Done, QStringLiteral("Saved."), QStringLiteral("已儲存。"), QStringLiteral("done")));
}

void signOutPost(Visit& v) {
    fam::closeSession(v.e.db, Sessions::tokenHash(v.token));
    v.res.set_header("Set-Cookie", sessionCookie(QString(), 0).toStdString());
    v.guardian.reset();
    v.res.set_redirect("/family/", 303);
}

// --- the one way into every page

enum class Need { Anyone, Guardian };
using Handler = void (*)(Visit&);

void serveOne(const Env& e, const httplib::Request& req, httplib::Response& res, bool post, Need need, Handler signedIn,
              Handler signedOut) {
    Visit v{e, req, res, std::nullopt, {}, {}, false};
    if (post && fromAnotherSite(req)) {
        serverlog::line(QStringLiteral("https %1 refused: another site").arg(QString::fromStdString(req.path)));
        res.status = 403;
        res.set_content("Requests from another site are refused\n", "text/plain");
        return;
    }
    if (!fam::switches(e.db).view)
        return sendMessage(v, 403, web::Msg::Note,
                           QStringLiteral("The school has not opened the family pages. 學校尚未開放家長頁面。"));
    const std::string cookies = req.get_header_value("Cookie");
    const QString token = Sessions::cookieValue(cookies, kCookie);
    if (token.size() == 64)
        if (const auto gid = fam::sessionGuardian(e.db, Sessions::tokenHash(token), e.sessions.now())) {
            v.guardian = fam::guardianById(e.db, e.school, *gid);
            if (v.guardian) v.token = token;
        }
    // The sign-in and sign-up forms are made before any session: their token is the form
    // cookie's, whoever asks.
    const bool preSession = !signedIn;
    v.formToken = Sessions::cookieValue(cookies, kFormCookie);
    if (v.formToken.size() != 64) {
        v.formToken.clear();
        if (!post && (!v.guardian || preSession)) {
            v.formToken = Sessions::randomToken();
            res.set_header("Set-Cookie", std::string(kFormCookie) + "=" + v.formToken.toStdString() +
                                             "; Max-Age=1800; Path=/family/; Secure; HttpOnly; SameSite=Strict");
        }
    }
    v.preSession = preSession;
    const bool checked = preSession || v.guardian;
    if (post && checked && !sameToken(web::param(req, "csrf"), csrfOf(v))) {
        serverlog::line(QStringLiteral("https %1 refused: form token").arg(QString::fromStdString(req.path)));
        return sendMessage(
            v, 403, web::Msg::Error,
            QStringLiteral("This form has expired. Please reload the page. 表格已逾時，請重新載入此頁。"));
    }
    try {
        if (v.guardian && signedIn) return signedIn(v);
        if (need == Need::Guardian || !signedOut) {
            if (post) return sendMessage(v, 403, web::Msg::Error, QStringLiteral("Please sign in. 請登入。"));
            return signInPage(
                v, 401, web::message(web::Msg::Note, QStringLiteral("Please sign in."), QStringLiteral("請登入。")));
        }
        signedOut(v);
    } catch (const std::exception& ex) {
        serverlog::line(
            QStringLiteral("https %1 error: %2").arg(QString::fromStdString(req.path), QString::fromUtf8(ex.what())));
        sendMessage(v, 500, web::Msg::Error,
                    QStringLiteral("Something went wrong; nothing was changed. 發生錯誤，未有更改。"));
    }
}

// The recap's unsubscribe link, signed with the store's secret: no sign-in, and open whether or
// not the family pages are. Showing it changes nothing (mail scanners follow links); its button,
// or a mail program's one-click POST, does.
void unsubscribe(const Env& e, const httplib::Request& req, httplib::Response& res, bool post) {
    Visit v{e, req, res, std::nullopt, {}, {}, false};
    if (post && fromAnotherSite(req)) {
        res.status = 403;
        res.set_content("Requests from another site are refused\n", "text/plain");
        return;
    }
    bool ok = false;
    const qint64 gid = web::param(req, "g").toLongLong(&ok);
    const QString sig = web::param(req, "sig");
    try {
        if (!ok || !sameToken(sig, fam::unsubscribeSignature(e.db, gid)))
            return sendMessage(v, 404, web::Msg::Error, QStringLiteral("This link is not valid. 此連結無效。"));
        if (!post) {
            Data d;
            d.set("g", std::to_string(gid));
            d.set("sig", str(sig));
            send(v, 200, QStringLiteral("Weekly e-mail"), QStringLiteral("每週電郵"),
                 QStringLiteral("family_unsubscribe"), d);
            return;
        }
        fam::unsubscribe(e.db, e.school, gid, sig);
        serverlog::line(QStringLiteral("https /family/unsubscribe guardian=%1").arg(gid));
        sendMessage(v, 200, web::Msg::Done,
                    QStringLiteral("You will get no more weekly e-mails. 你將不會再收到每週電郵。"));
    } catch (const std::exception& ex) {
        serverlog::line(QStringLiteral("https /family/unsubscribe error: %1").arg(QString::fromUtf8(ex.what())));
        sendMessage(v, 500, web::Msg::Error,
                    QStringLiteral("Something went wrong; nothing was changed. 發生錯誤，未有更改。"));
    }
}

void goHome(Visit& v) {
    v.res.set_redirect("/family/", 303);
}
} // namespace

QString signUpLink(const QString& base, const QString& code) {
    QUrl u(base);
    u.setPath(QStringLiteral("/family/signup"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("code"), code);
    u.setQuery(q);
    return u.toString(QUrl::FullyEncoded);
}

void serveFamily(httplib::Server& s, Db& db, Sessions& sessions, LoginThrottle& throttle,
                 const DeploymentSettings& settings, const QList<QHostAddress>& trustedProxies) {
    static const struct {
        const char* path;
        bool post;
        Need need;
        Handler signedIn, signedOut;
    } kRoutes[] = {
        {"/family/", false, Need::Anyone, [](Visit& v) { homePage(v); }, [](Visit& v) { signInPage(v, 200); }},
        {"/family/", true, Need::Anyone, nullptr, signInPost},
        {"/family/signup", false, Need::Anyone, goHome, [](Visit& v) { signUpPage(v, 200); }},
        {"/family/signup", true, Need::Anyone, nullptr, signUpPost},
        {"/family/child", false, Need::Guardian, childPage, nullptr},
        {"/family/link", true, Need::Guardian, linkPost, nullptr},
        {"/family/settings", false, Need::Guardian, [](Visit& v) { settingsPage(v); }, nullptr},
        {"/family/settings", true, Need::Guardian, settingsPost, nullptr},
        {"/family/signout", true, Need::Guardian, signOutPost, nullptr},
    };
    auto env = std::make_shared<Env>(Env{db, sessions, throttle, settings.school_id, trustedProxies});
    for (const auto& r : kRoutes) {
        auto h = [env, r](const httplib::Request& req, httplib::Response& res) {
            serveOne(*env, req, res, r.post, r.need, r.signedIn, r.signedOut);
        };
        if (r.post)
            s.Post(routes::literal(r.path), h);
        else
            s.Get(routes::literal(r.path), h);
    }
    s.Get(routes::literal("/family/unsubscribe"),
          [env](const httplib::Request& req, httplib::Response& res) { unsubscribe(*env, req, res, false); });
    s.Post(routes::literal("/family/unsubscribe"),
           [env](const httplib::Request& req, httplib::Response& res) { unsubscribe(*env, req, res, true); });
}

} // namespace family

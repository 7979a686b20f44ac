// The console's routes: each path's handler and the right it needs, the one guard before every
// page, and the listener's body limit for uploads.
#include "web/admin/ConsolePage.h"

#include "admin/AdminVerbs.h"
#include "admin/Picture.h"
#include "admin/Roster.h"
#include "http/Log.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "web/Page.h"
#include "web/Web.h"
#include "web/WebCommon.h"
#include "web/admin/CardSheet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

#include <httplib.h>

namespace console {
namespace {
struct Route {
    const char* path;
    bool post;
    Need need;
    void (*handler)(Ctx&);
};

const Route kRoutes[] = {
    {"/admin/", false, Need::Staff, home},
    {"/admin/roster", false, Need::Administrator, rosterGet},
    {"/admin/roster", true, Need::Administrator, rosterPost},
    {"/admin/roster/oneroster", true, Need::Administrator, rosterOneRosterPost},
    {"/admin/roster.csv", false, Need::Administrator, rosterCsv},
    {"/admin/accounts", true, Need::Administrator, accountsPost},
    {"/admin/orders", false, Need::Staff, ordersGet},
    {"/admin/orders", true, Need::Staff, ordersPost},
    {"/admin/orders.csv", false, Need::Staff, ordersCsv},
    {"/admin/picklist", false, Need::Staff, picklist},
    {"/admin/awards", false, Need::Staff, awardsGet},
    {"/admin/awards", true, Need::Staff, awardsPost},
    {"/admin/products", false, Need::Administrator, productsGet},
    {"/admin/products", true, Need::Administrator, productsPost},
    {"/admin/missions", false, Need::Administrator, missionsGet},
    {"/admin/missions", true, Need::Administrator, missionsPost},
    {"/admin/cards", false, Need::Staff, cardsGet},
    {"/admin/cards", true, Need::Staff, cardsPost},
    {"/admin/reports", false, Need::Administrator, reportsGet},
    {"/admin/reports.csv", false, Need::Administrator, reportsCsv},
    {"/admin/audit", false, Need::Administrator, auditGet},
    {"/admin/year", false, Need::Administrator, yearGet},
    {"/admin/year", true, Need::Administrator, yearPost},
    {"/admin/settings", false, Need::Administrator, settingsGet},
    {"/admin/settings", true, Need::Administrator, settingsPost},
    {"/admin/rankings", true, Need::Administrator, rankingsPost},
    {"/admin/rankings/student", true, Need::Administrator, rankingStudentPost},
    {"/admin/privacy", false, Need::Administrator, privacyGet},
    {"/admin/privacy", true, Need::Administrator, privacyPost},
    {"/admin/privacy/student.zip", true, Need::Administrator, privacyStudentZip},
    {"/admin/privacy/purge", true, Need::Administrator, privacyPurge},
};
} // namespace

const QList<std::string>& paths() {
    static const QList<std::string> list = [] {
        QList<std::string> out;
        for (const Route& r : kRoutes)
            if (!out.contains(r.path)) out.append(r.path);
        return out;
    }();
    return list;
}

std::size_t bodyLimit(const std::string& path) {
    // A picture of 2 MB or a roster of thousands of lines, with the form around it.
    if (path == "/admin/products" || path == "/admin/roster" || path == "/admin/roster/oneroster")
        return std::size_t(picture::kMaxUploadBytes) + 64 * 1024;
    return 0;
}

std::optional<Who> guardConsole(Db& db, Sessions& sessions, const QString& school, const httplib::Request& req,
                                httplib::Response& res, Need need) {
    const QString token = Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie);
    const auto session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
    auto refuse = [&](int status, const QString& en, const QString& tc) -> std::optional<Who> {
        serverlog::line(QStringLiteral("https %1 refused: %2").arg(QString::fromStdString(req.path), en));
        web::send(res, status,
                  web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error, en, tc));
        return std::nullopt;
    };
    if (!session || session->school != school)
        return refuse(401, QStringLiteral("Please sign in."), QStringLiteral("請登入。"));
    const auto u = findUser(db, school, session->userId);
    if (!u || u->isStudent() || store::isDisabled(db, school, u->id))
        return refuse(403, QStringLiteral("This page is for the school's staff only"),
                      QStringLiteral("此頁只供學校教職員使用"));
    Who w{*u, store::isAdministrator(db, school, u->id)};
    if (need == Need::Administrator && !w.administrator)
        return refuse(403, QStringLiteral("This page needs the administrator right"),
                      QStringLiteral("此頁需要管理員權限"));
    if (req.method == "POST" &&
        (token.isEmpty() || !web::sameToken(web::bodyParam(req, "csrf"), Sessions::csrfFor(token, u->id))))
        return refuse(403, QStringLiteral("This form has expired. Please reload the page."),
                      QStringLiteral("表格已過期，請重新載入頁面。"));
    return w;
}

void serveConsole(web::Pages& s, Db& db, Sessions& sessions, const QString& school) {
    for (const Route& r : kRoutes) {
        auto h = [&db, &sessions, school, r](const httplib::Request& req, httplib::Response& res) {
            const auto who = guardConsole(db, sessions, school, req, res, r.need);
            if (!who) return;
            Ctx c{db, school, req, res, *who};
            try {
                r.handler(c);
            } catch (const std::exception& e) {
                serverlog::line(QStringLiteral("https %1 error: %2")
                                    .arg(QString::fromStdString(req.path), QString::fromUtf8(e.what())));
                web::send(res, 500,
                          web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error,
                                           QStringLiteral("Something went wrong; nothing was changed."),
                                           QStringLiteral("發生錯誤，未有更改。")));
            }
            serverlog::line(QStringLiteral("https %1 user=%2 %3")
                                .arg(QString::fromStdString(req.path), who->user.id)
                                .arg(res.status));
        };
        if (r.post)
            s.Post(r.path, h);
        else
            s.Get(r.path, h);
    }
}

} // namespace console

// The console's routes: each path's handler and the right it needs, the one guard before every
// page, and the listener's body limit for uploads.
#include "web/admin/ConsolePage.h"

#include "admin/Picture.h"
#include "http/Limits.h"
#include "http/Listener.h"
#include "http/Log.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "texts/Texts.h"
#include "web/Web.h"
#include "web/WebCommon.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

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
    {"/admin/order-history", false, Need::Staff, orderHistoryGet},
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
    {"/admin/audit", false, Need::Administrator, auditView},
    {"/admin/school", false, Need::Administrator, schoolGet},
    {"/admin/school", true, Need::Administrator, schoolPost},
    {"/admin/people", false, Need::Administrator, peopleGet},
    {"/admin/account", false, Need::Administrator, accountConfirm},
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
    {"/admin/letters", false, Need::Administrator, lettersGet},
    {"/admin/letters", true, Need::Administrator, lettersPost},
    {"/admin/families", false, Need::Administrator, familiesGet},
    {"/admin/families", true, Need::Administrator, familiesPost},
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
    // A phone's photo, or a roster of thousands of lines, with the form around it.
    constexpr std::size_t kForm = 64 * 1024;
    if (path == kLargestUpload) return std::size_t(picture::kMaxUploadBytes) + kForm;
    if (path == "/admin/roster" || path == "/admin/roster/oneroster") return 2 * 1024 * 1024 + kForm;
    return 0;
}

namespace {
class UploadRoom {
  public:
    static constexpr std::chrono::seconds kWait{5};
    bool enter(std::size_t bytes) {
        std::unique_lock<std::mutex> lock(m_);
        if (!free_.wait_for(lock, kWait, [&] { return used_ + bytes <= room(); })) return false;
        used_ += bytes;
        return true;
    }
    void leave(std::size_t bytes) {
        {
            const std::lock_guard<std::mutex> lock(m_);
            used_ -= bytes;
        }
        free_.notify_all();
    }

  private:
    static std::size_t room() { return bodyLimit(kLargestUpload); }
    std::mutex m_;
    std::condition_variable free_;
    std::size_t used_ = 0;
};
UploadRoom uploads;
thread_local std::size_t heldRoom = 0; // what the request this thread answers took
} // namespace

void uploadDone() {
    if (heldRoom) uploads.leave(std::exchange(heldRoom, 0));
}

bool waitForUploadRoom(Sessions& sessions, const QString& school, const httplib::Request& req, httplib::Response& res) {
    uploadDone(); // nothing is carried over from an earlier request on this thread
    if (!bodyLimit(req.path)) return false;
    // The listener's screen has checked the declared length against the path's cap already.
    const std::size_t declared = std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
    if (declared <= limits::kMaxBodyBytes) return false;
    const auto session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
    const bool staff = session && session->school == school && !session->isStudent();
    if (staff && uploads.enter(declared)) {
        heldRoom = declared;
        return false;
    }
    // Answered unread: the connection cannot carry another request.
    Listener::closeAfterThisAnswer();
    res.set_header("Connection", "close");
    const auto [en, tc] = texts::text(staff ? "console.pictures_busy" : "console.sign_in");
    if (staff) res.set_header("Retry-After", "5");
    serverlog::line(QStringLiteral("https %1 refused: %2").arg(QString::fromStdString(req.path), en));
    web::send(res, staff ? 503 : 401,
              web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error, en, tc));
    return true;
}

void bodyRefused(const httplib::Request& req, httplib::Response& res) {
    if (!paths().contains(req.path)) return;
    const bool picture = req.path == kLargestUpload;
    const auto [en, tc] = texts::text(res.status == 411 ? "console.form_no_length"
                                      : picture         ? "console.picture_too_large"
                                                        : "console.form_too_large");
    serverlog::line(QStringLiteral("https %1 refused: %2").arg(QString::fromStdString(req.path), en));
    web::send(res, res.status,
              web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error, en, tc));
}

std::optional<Who> guardConsole(Db& db, Sessions& sessions, const QString& school, const httplib::Request& req,
                                httplib::Response& res, Need need) {
    const QString token = Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie);
    const auto session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
    auto refuse = [&](int status, const char* key) -> std::optional<Who> {
        const auto [en, tc] = texts::text(key);
        serverlog::line(QStringLiteral("https %1 refused: %2").arg(QString::fromStdString(req.path), en));
        web::send(res, status,
                  web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error, en, tc));
        return std::nullopt;
    };
    if (!session || session->school != school) return refuse(401, "console.sign_in");
    const auto u = findUser(db, school, session->userId);
    if (!u || u->isStudent() || store::isDisabled(db, school, u->id)) return refuse(403, "staff.staff_only");
    Who w{*u, store::isAdministrator(db, school, u->id)};
    if (need == Need::Administrator && !w.administrator) return refuse(403, "console.needs_administrator");
    if (req.method == "POST" &&
        (token.isEmpty() || !web::sameToken(web::bodyParam(req, "csrf"), Sessions::csrfFor(token, u->id))))
        return refuse(403, "console.form_expired");
    return w;
}

void serveConsole(web::Pages& s, Db& db, Sessions& sessions, const QString& school, std::function<void()> schoolNamed) {
    for (const Route& r : kRoutes) {
        auto h = [&db, &sessions, school, r, schoolNamed](const httplib::Request& req, httplib::Response& res) {
            std::optional<Who> who;
            quint64 storedBefore = 0;
            try {
                who = guardConsole(db, sessions, school, req, res, r.need);
                if (!who) return;
                storedBefore = Db::storedByThisThread();
                Ctx c{db, school, req, res, *who, schoolNamed};
                r.handler(c);
            } catch (const std::exception& e) {
                web::answerFailure(req, res, who ? who->user.id : QStringLiteral("-"), e,
                                   who && Db::storedByThisThread() != storedBefore);
                if (!who) return;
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

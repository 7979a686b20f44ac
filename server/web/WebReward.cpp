// The staff reward page: gems to a scanned student, or to students ticked in a list.
#include "store/Db.h"
#include "store/Retry.h"
#include "web/Html.h"
#include "http/Log.h"
#include "web/WebCommon.h"

#include <httplib.h>

#include <stdexcept>

namespace {
using namespace web;
constexpr qint64 kMaxPerKind = 100;

void page(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    const auto staff = staffOf(db, school, param(req, "code"));
    if (!staff) return send(res, 403, html::errorPage(QStringLiteral("This page is for the school's staff only")));
    const QString scanned = param(req, "id");
    QString who;
    if (!scanned.isEmpty()) {
        const auto s = findStudentByCode(db, school, scanned);
        if (!s) return send(res, 404, html::errorPage(QStringLiteral("This code names no student of the school: ") + scanned));
        who = QStringLiteral("<p id=\"who\">%1 %2 (%3 %4)</p><input type=\"hidden\" name=\"student\" value=\"%5\">")
                  .arg(html::esc(s->nameEn), html::esc(s->nameTc), html::esc(s->className), html::esc(s->classNum),
                       html::esc(s->id));
    } else {
        who = studentPicker(students(db, school), false);
    }
    const QList<GemKind> kinds = gemKinds(db, school);
    const QString body =
        QStringLiteral("<section><p>Staff: %1</p><form method=\"post\" id=\"award-form\">"
                       "<input type=\"hidden\" name=\"code\" value=\"%2\">%3%4%5"
                       "<label>Title <input name=\"title\" id=\"title\" maxlength=\"80\" value=\"Reward\"></label>"
                       "<label>Message <input name=\"message\" id=\"message\" maxlength=\"200\"></label>"
                       "<button type=\"submit\" id=\"award\">Award gems</button></form></section>")
            .arg(html::esc(staff->nameEn), html::esc(staff->id), who,
                 gemInputs(kinds, Gems{}, Gems{kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind}, Gems{}),
                 formToken(req, staff->id));
    send(res, 200, html::page(QStringLiteral("Reward gems 獎勵寶石"), body));
}

void award(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    if (refuseForgedForm(req, res, param(req, "code"))) return;
    const auto staff = staffOf(db, school, param(req, "code"));
    if (!staff) return send(res, 403, html::errorPage(QStringLiteral("This page is for the school's staff only")));
    const auto g = readGems(req, Gems{}, Gems{kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind});
    if (!g || *g == Gems{}) return send(res, 400, html::errorPage(QStringLiteral("Give between 1 and 100 gems of some kind")));
    const QStringList codes = params(req, "student");
    if (codes.isEmpty()) return send(res, 400, html::errorPage(QStringLiteral("Choose at least one student")));
    // Each student once, however many spellings of them the form holds.
    const auto named = studentsNamed(db, school, codes);
    if (const QString* bad = std::get_if<QString>(&named))
        return send(res, 400, html::errorPage(QStringLiteral("Not a student of this school: ") + *bad));
    const QList<User>& chosen = std::get<QList<User>>(named);
    QString title = param(req, "title").trimmed().left(80);
    if (title.isEmpty()) title = QStringLiteral("Reward");
    const QString message = param(req, "message").trimmed().left(200);
    const QList<GemKind> kinds = gemKinds(db, school);
    QString lines;
    try {
        lines = store::inTransaction(db, [&] {
            QStringList ids;
            for (const User& s : chosen) ids.append(s.id);
            lockUsers(db, ids);
            QString out;
            for (const User& s : chosen) {
                awardGems(db, s.id, *g, title, message.isEmpty() ? QStringLiteral("From ") + staff->nameEn : message,
                          QStringLiteral("reward"), {}, {}, staff->id);
                out += QStringLiteral("<li class=\"ok\">%1</li>").arg(html::esc(balanceLine(db, school, s.id, kinds)));
            }
            return out;
        });
    } catch (const DbError& e) {
        if (!e.conflict()) throw;
        return sendBusy(res);
    } catch (const std::range_error&) {
        return send(res, 400, html::errorPage(QStringLiteral("A student would hold more gems of a kind than a balance "
                                                             "may; nothing was awarded")));
    }
    serverlog::line(QStringLiteral("https %1 user=%2 awarded %3 student(s)")
                        .arg(QString::fromStdString(req.path), staff->id).arg(chosen.size()));
    send(res, 200, html::page(QStringLiteral("Reward gems 獎勵寶石"),
                              QStringLiteral("<section><p>%1</p><ul id=\"result\">%2</ul></section>")
                                  .arg(html::esc(gemsText(kinds, *g, true)), lines)));
}
} // namespace

void web::serveRewardPage(httplib::Server& s, Db& db, const QString& school, const QString& appCode) {
    const std::string path = "/Reward/Admin_Reward_" + appCode.toStdString() + ".html";
    s.Get(path, [&db, school](const auto& q, auto& r) { page(db, school, q, r); });
    s.Post(path, [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
}

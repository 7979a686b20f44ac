// The staff reward page: gems to a scanned student, or to students ticked in a list.
#include "store/Db.h"
#include "web/Html.h"
#include "http/Limits.h"
#include "http/Log.h"
#include "web/Web.h"
#include "web/WebCommon.h"

#include <httplib.h>

namespace {
using namespace web;
constexpr qint64 kMaxPerKind = limits::kMaxAwardPerKind;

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
    const QStringList ids = params(req, "student");
    if (ids.isEmpty()) return send(res, 400, html::errorPage(QStringLiteral("Choose at least one student")));
    QString title = param(req, "title").trimmed().left(80);
    if (title.isEmpty()) title = QStringLiteral("Reward");
    const QString message = param(req, "message").trimmed().left(200);
    const QList<GemKind> kinds = gemKinds(db, school);
    QString lines;
    Db::Transaction tx(db);
    for (const QString& id : ids) {
        const auto s = findStudentByCode(db, school, id);
        if (!s) return send(res, 400, html::errorPage(QStringLiteral("Not a student of this school: ") + id));
        awardGems(db, s->id, *g, title, message.isEmpty() ? QStringLiteral("From ") + staff->nameEn : message,
                  QStringLiteral("reward"), {}, {}, staff->id);
        lines += QStringLiteral("<li class=\"ok\">%1</li>").arg(html::esc(balanceLine(db, school, s->id, kinds)));
    }
    tx.commit();
    serverlog::line(QStringLiteral("https %1 user=%2 awarded %3 student(s)")
                        .arg(QString::fromStdString(req.path), staff->id).arg(ids.size()));
    send(res, 200, html::page(QStringLiteral("Reward gems 獎勵寶石"),
                              QStringLiteral("<section><p>%1</p><ul id=\"result\">%2</ul></section>")
                                  .arg(html::esc(gemsText(kinds, *g, true)), lines)));
}
} // namespace

void web::serveRewardPage(Pages& s, Db& db, const QString& school, const QString& appCode) {
    const std::string path = "/Reward/Admin_Reward_" + appCode.toStdString() + ".html";
    s.Get(path, [&db, school](const auto& q, auto& r) { page(db, school, q, r); });
    s.Post(path, [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
}

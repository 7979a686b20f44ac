// Mission reward pages: one level to one student, or a chosen level to several students.
#include "store/Db.h"
#include "store/Retry.h"
#include "web/Html.h"
#include "http/Log.h"
#include "web/WebCommon.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

#include <stdexcept>

namespace {
using namespace web;

struct Mission {
    QString id, name, tag;
    bool repeatable = false;
    Gems min{}, max{};
    QList<QPair<QString, Gems>> levels;
    bool ranged() const { return min != Gems{}; }
};

Gems gems(const QString& json) {
    const QJsonArray a = QJsonDocument::fromJson(json.toUtf8()).array();
    Gems g{};
    for (int i = 0; i < 5; ++i) g[std::size_t(i)] = a.at(i).toInteger();
    return g;
}

std::optional<Mission> loadMission(Db& db, const QString& school, const QString& tid) {
    const Row r = db.one("SELECT id, name, tag, repeatable, reward_min, reward_max FROM tasks WHERE id = ?1 AND school_id = ?2",
                         {tid, school});
    if (r.isEmpty()) return std::nullopt;
    Mission m{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toInt() != 0, gems(r[4].toString()),
              gems(r[5].toString()), {}};
    for (const Row& l : db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {m.id}))
        m.levels.append({l[0].toString(), gems(l[1].toString())});
    return m;
}

// The page's checks, in the order a refusal is reported.
struct Checked {
    User staff;
    Mission mission;
    QList<GemKind> kinds;
};
std::variant<Checked, QString> check(Db& db, const QString& school, const httplib::Request& req) {
    if (param(req, "sid") != school) return QStringLiteral("Unknown school");
    const auto staff = staffOf(db, school, param(req, "uid"));
    if (!staff) return QStringLiteral("This page is for the school's staff only");
    const auto m = loadMission(db, school, param(req, "tid"));
    if (!m) return QStringLiteral("Unknown mission");
    return Checked{*staff, *m, gemKinds(db, school)};
}

// Awards one level to one student inside the caller's transaction; an empty result means done.
QString awardLevel(Db& db, const Checked& c, int level, const Gems& g, const User& student, const QString& message) {
    lockUser(db, student.id); // the once-only check holds against staff in other processes
    if (!c.mission.repeatable &&
        !db.one("SELECT 1 FROM records WHERE user_id = ?1 AND task_id = ?2 AND level = ?3",
                {student.id, c.mission.id, level}).isEmpty())
        return QStringLiteral("already has this award");
    const QString title = c.mission.name + QStringLiteral(" - ") + c.mission.levels[level].first;
    awardGems(db, student.id, g, title, message.isEmpty() ? QStringLiteral("Awarded by ") + c.staff.nameEn : message,
              QStringLiteral("mission"), c.mission.id.toLongLong(), level, c.staff.id);
    return {};
}

QString hidden(const httplib::Request& req, std::initializer_list<const char*> names) {
    QString out;
    for (const char* n : names)
        out += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(QLatin1String(n), html::esc(param(req, n)));
    return out;
}

void page(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res, bool multi) {
    const auto checked = check(db, school, req);
    if (auto* err = std::get_if<QString>(&checked)) return send(res, 403, html::errorPage(*err));
    const Checked& c = std::get<Checked>(checked);
    const Mission& m = c.mission;
    bool okLevel = true;
    const int level = multi ? 0 : param(req, "level").toInt(&okLevel);
    if (!okLevel || level < 0 || level >= m.levels.size()) return send(res, 404, html::errorPage(QStringLiteral("Unknown mission level")));
    QString form = QStringLiteral("<form method=\"post\" id=\"award-form\">") + formToken(req, c.staff.id) +
                   hidden(req, multi ? std::initializer_list<const char*>{"sid", "tid", "uid"}
                                     : std::initializer_list<const char*>{"sid", "tid", "uid", "level"});
    if (multi) {
        form += QStringLiteral("<label>Level <select name=\"level\" id=\"level\">");
        for (int i = 0; i < m.levels.size(); ++i)
            form += QStringLiteral("<option value=\"%1\">%2 (%3)</option>")
                        .arg(i)
                        .arg(html::esc(m.levels[i].first), html::esc(gemsText(c.kinds, m.levels[i].second, true)));
        form += QStringLiteral("</select></label>");
    } else {
        form += QStringLiteral("<p>Level: <b>%1</b></p>").arg(html::esc(m.levels[level].first));
    }
    if (m.ranged()) form += QStringLiteral("<p>Gems for each student:</p>") + gemInputs(c.kinds, m.min, m.max, m.max);
    else if (!multi) form += QStringLiteral("<p class=\"gems\">%1</p>").arg(html::esc(gemsText(c.kinds, m.levels[level].second, true)));
    form += studentPicker(students(db, school), !multi) +
            QStringLiteral("<label>Message <input name=\"message\" id=\"message\" maxlength=\"200\"></label>"
                           "<button type=\"submit\" id=\"award\">Award</button></form>");
    const QString body = QStringLiteral("<section><h2>%1</h2><p>Tag %2 &middot; staff %3</p>%4</section>")
                             .arg(html::esc(m.name), html::esc(m.tag), html::esc(c.staff.nameEn), form);
    send(res, 200, html::page(multi ? QStringLiteral("Batch mission reward") : QStringLiteral("Mission reward"), body));
}

void award(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    if (refuseForgedForm(req, res, param(req, "uid"))) return;
    const auto checked = check(db, school, req);
    if (auto* err = std::get_if<QString>(&checked)) return send(res, 403, html::errorPage(*err));
    const Checked& c = std::get<Checked>(checked);
    bool okLevel = false;
    const int level = param(req, "level").toInt(&okLevel);
    if (!okLevel || level < 0 || level >= c.mission.levels.size())
        return send(res, 400, html::errorPage(QStringLiteral("Unknown mission level")));
    const auto g = c.mission.ranged() ? readGems(req, c.mission.min, c.mission.max)
                                      : std::optional<Gems>(c.mission.levels[level].second);
    if (!g) return send(res, 400, html::errorPage(QStringLiteral("Gem counts must stay within the mission's range")));
    const QStringList codes = params(req, "student");
    if (codes.isEmpty()) return send(res, 400, html::errorPage(QStringLiteral("Choose at least one student")));
    // Each student once, however many spellings of them the form holds.
    const auto named = studentsNamed(db, school, codes);
    if (const QString* bad = std::get_if<QString>(&named))
        return send(res, 400, html::errorPage(QStringLiteral("Not a student of this school: ") + *bad));
    const QList<User>& chosen = std::get<QList<User>>(named);
    QString lines;
    try {
        lines = store::inTransaction(db, [&] {
            QStringList ids;
            for (const User& s : chosen) ids.append(s.id);
            lockUsers(db, ids);
            QString out;
            for (const User& s : chosen) {
                const QString refused = awardLevel(db, c, level, *g, s, param(req, "message"));
                out += refused.isEmpty()
                           ? QStringLiteral("<li class=\"ok\">%1</li>").arg(html::esc(balanceLine(db, school, s.id, c.kinds)))
                           : QStringLiteral("<li class=\"err\">%1 %2</li>").arg(html::esc(s.nameEn), html::esc(refused));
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
                        .arg(QString::fromStdString(req.path), c.staff.id).arg(chosen.size()));
    send(res, 200, html::page(QStringLiteral("Mission reward"),
                              QStringLiteral("<section><h2>%1</h2><p>%2</p><ul id=\"result\">%3</ul></section>")
                                  .arg(html::esc(c.mission.name), html::esc(gemsText(c.kinds, *g, true)), lines)));
}
} // namespace

void web::serveMissionPages(httplib::Server& s, Db& db, const QString& school) {
    s.Get("/Mission/index_en.php", [&db, school](const auto& q, auto& r) { page(db, school, q, r, false); });
    s.Get("/Mission/index_multi_en.php", [&db, school](const auto& q, auto& r) { page(db, school, q, r, true); });
    s.Post("/Mission/index_en.php", [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
    s.Post("/Mission/index_multi_en.php", [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
}

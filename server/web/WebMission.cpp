// Mission reward pages: one level to one student, or a chosen level to several students.
#include "http/Log.h"
#include "store/Db.h"
#include "store/Retry.h"
#include "store/StoreAdmin.h"
#include "store/StoreSchool.h"
#include "web/Web.h"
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
    for (int i = 0; i < 5; ++i)
        g[std::size_t(i)] = a.at(i).toInteger();
    return g;
}

std::optional<Mission> loadMission(Db& db, const QString& school, const QString& tid) {
    const auto r = store::missionRewards(db, school, tid);
    if (!r) return std::nullopt;
    Mission m{r->id, r->name, r->tag, r->repeatable, gems(r->rewardMin), gems(r->rewardMax), {}};
    for (const auto& [title, reward] : r->levels)
        m.levels.append({title, gems(reward)});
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
    if (!c.mission.repeatable && store::hasMissionLevel(db, student.id, c.mission.id, level))
        return QStringLiteral("already has this award");
    qint64 amount = 0;
    for (qint64 n : g)
        amount += n;
    if (const auto over = store::dailyCapRefusal(db, c.staff.id, 0, amount)) return *over;
    const QString title = c.mission.name + QStringLiteral(" - ") + c.mission.levels[level].first;
    awardGems(db, student.id, g, title, message.isEmpty() ? QStringLiteral("Awarded by ") + c.staff.nameEn : message,
              QStringLiteral("mission"), c.mission.id.toLongLong(), level, c.staff.id);
    return {};
}

const QString kTitleOne = QStringLiteral("Mission reward"), kTitleOneTc = QStringLiteral("任務獎勵");
const QString kTitleMulti = QStringLiteral("Batch mission reward"), kTitleMultiTc = QStringLiteral("批量任務獎勵");

void refuse(httplib::Response& res, int status, bool multi, const QString& en, const QString& tc) {
    send(res, status,
         messagePage(multi ? kTitleMulti : kTitleOne, multi ? kTitleMultiTc : kTitleOneTc, Msg::Error, en, tc));
}

// The Chinese line under each refusal the pages give.
QString refusalTc(const QString& en) {
    if (en == QLatin1String("Unknown school")) return QStringLiteral("沒有這所學校");
    if (en == QLatin1String("This page is for the school's staff only"))
        return QStringLiteral("此頁只供學校教職員使用");
    if (en == QLatin1String("Unknown mission")) return QStringLiteral("沒有這個任務");
    return {};
}

void page(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res, bool multi) {
    const auto checked = check(db, school, req);
    if (auto* err = std::get_if<QString>(&checked)) return refuse(res, 403, multi, *err, refusalTc(*err));
    const Checked& c = std::get<Checked>(checked);
    const Mission& m = c.mission;
    bool okLevel = true;
    const int level = multi ? 0 : param(req, "level").toInt(&okLevel);
    if (!okLevel || level < 0 || level >= m.levels.size())
        return refuse(res, 404, multi, QStringLiteral("Unknown mission level"), QStringLiteral("沒有這個級別"));
    Data d;
    d.set("mission", str(m.name));
    d.set("tag", str(m.tag));
    d.set("staff", str(c.staff.nameEn));
    d.set("multi", multi);
    d.set("hidden_fields", hiddenFields(req,
                                        multi ? std::initializer_list<const char*>{"sid", "tid", "uid"}
                                              : std::initializer_list<const char*>{"sid", "tid", "uid", "level"},
                                        c.staff.id));
    if (multi) {
        Data levels = web::list();
        for (int i = 0; i < m.levels.size(); ++i) {
            Data l;
            l.set("index", std::to_string(i));
            l.set("title", str(m.levels[i].first));
            l.set("level_gems", str(gemsText(c.kinds, m.levels[i].second, true)));
            levels.push_back(l);
        }
        d.set("levels", levels);
        d.set("student_classes", studentClasses(students(db, school)));
    } else {
        d.set("level_title", str(m.levels[level].first));
        d.set("student_options", studentOptions(students(db, school)));
    }
    d.set("ranged", m.ranged());
    if (m.ranged()) {
        d.set("gems_legend_en", "Gems for each student");
        d.set("gems_legend_tc", "每位學生的寶石");
        d.set("gem_inputs", gemInputs(c.kinds, m.min, m.max, m.max));
    } else if (!multi) {
        Data fixed;
        fixed.set("chips", gemChips(c.kinds, m.levels[level].second, true));
        d.set("fixed_gems", fixed);
    }
    send(
        res, 200,
        renderPage(multi ? kTitleMulti : kTitleOne, multi ? kTitleMultiTc : kTitleOneTc, QStringLiteral("mission"), d));
}

void award(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    if (refuseForgedForm(req, res, param(req, "uid"))) return;
    const auto checked = check(db, school, req);
    const bool multi = req.path == "/Mission/index_multi_en.php";
    if (auto* err = std::get_if<QString>(&checked)) return refuse(res, 403, multi, *err, refusalTc(*err));
    const Checked& c = std::get<Checked>(checked);
    bool okLevel = false;
    const int level = param(req, "level").toInt(&okLevel);
    if (!okLevel || level < 0 || level >= c.mission.levels.size())
        return refuse(res, 400, multi, QStringLiteral("Unknown mission level"), QStringLiteral("沒有這個級別"));
    const auto g = c.mission.ranged() ? readGems(req, c.mission.min, c.mission.max)
                                      : std::optional<Gems>(c.mission.levels[level].second);
    if (!g)
        return refuse(res, 400, multi, QStringLiteral("Gem counts must stay within the mission's range"),
                      QStringLiteral("寶石數目須在任務的範圍內"));
    const QStringList codes = params(req, "student");
    if (codes.isEmpty())
        return refuse(res, 400, multi, QStringLiteral("Choose at least one student"),
                      QStringLiteral("請選擇最少一位學生"));
    // Each student once, however many spellings of them the form holds.
    const Named named = studentsNamed(db, school, codes);
    if (named.chosen.isEmpty())
        return refuse(res, 400, multi, QStringLiteral("No gems given: ") + named.refused.join(QStringLiteral("; ")),
                      QStringLiteral("未有獎勵任何寶石"));
    const QList<User>& chosen = named.chosen;
    Data lines;
    int done = 0;
    try {
        lines = store::inTransaction(db, [&] {
            lockStudents(db, chosen);
            Data out = web::list();
            done = 0;
            for (const User& s : chosen) {
                const QString refused = awardLevel(db, c, level, *g, s, param(req, "message"));
                if (refused.isEmpty()) ++done;
                out.push_back(refused.isEmpty() ? resultLine(true, balanceLine(db, school, s.id, c.kinds))
                                                : resultLine(false, s.nameEn + QLatin1Char(' ') + refused));
            }
            for (const QString& r : named.refused)
                out.push_back(resultLine(false, r));
            return out;
        });
    } catch (const DbError& e) {
        if (!e.conflict()) throw;
        return sendBusy(res);
    } catch (const std::range_error&) {
        return refuse(
            res, 400, multi,
            QStringLiteral("A student would hold more gems of a kind than a balance may; nothing was awarded"),
            QStringLiteral("學生的某種寶石將超過上限，未有獎勵任何寶石"));
    }
    serverlog::line(QStringLiteral("https %1 user=%2 awarded %3 student(s)")
                        .arg(QString::fromStdString(req.path), c.staff.id)
                        .arg(chosen.size()));
    Data d;
    d.set("heading", str(c.mission.name + QStringLiteral(" - ") + c.mission.levels[level].first));
    d.set("chips", gemChips(c.kinds, *g, true));
    d.set("lines", lines);
    d.set("again", req.target);
    d.set("message",
          done == chosen.size() && named.refused.isEmpty()
              ? message(Msg::Done, QStringLiteral("Gems awarded"), QStringLiteral("已獎勵寶石"), QStringLiteral("done"))
          : done > 0 ? message(Msg::Note, QStringLiteral("Some students were not awarded: see below"),
                               QStringLiteral("部分學生未獲獎勵，詳見下方"), QStringLiteral("done"))
                     : message(Msg::Error, QStringLiteral("No gems were awarded: see below"),
                               QStringLiteral("未有獎勵任何寶石，詳見下方")));
    send(res, 200,
         renderPage(multi ? kTitleMulti : kTitleOne, multi ? kTitleMultiTc : kTitleOneTc, QStringLiteral("result"), d));
}
} // namespace

void web::serveMissionPages(Pages& s, Db& db, const QString& school) {
    s.Get("/Mission/index_en.php", [&db, school](const auto& q, auto& r) { page(db, school, q, r, false); });
    s.Get("/Mission/index_multi_en.php", [&db, school](const auto& q, auto& r) { page(db, school, q, r, true); });
    s.Post("/Mission/index_en.php", [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
    s.Post("/Mission/index_multi_en.php", [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
}

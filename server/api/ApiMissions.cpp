// Mission tags and the mission list with levels.
#include "api/Api.h"
#include "store/Db.h"
#include "store/Users.h"

#include <QJsonDocument>

namespace {
QJsonArray jsonArray(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }
} // namespace

Reply api::taskTypes(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    // In the school's gem order, which is the order the app's tag filter lists them in.
    const QList<Row> rows = c.db.select(
        "SELECT g.name_tc FROM gem_kinds g WHERE g.school_id = ?1 AND EXISTS "
        "(SELECT 1 FROM tasks t WHERE t.school_id = g.school_id AND t.tag = g.name_tc AND t.retired = 0) ORDER BY g.idx",
        {u.school});
    // No missions means no tags, which is no fault: a refusal would put "try again" over the
    // mission list's own "no mission" message.
    if (rows.isEmpty()) return okWith({}).as(u.id);
    QJsonArray types;
    for (const Row& r : rows) types.append(r[0].toString());
    return ok(QJsonObject{{"type", types}}).as(u.id);
}

Reply api::tasks(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const QString tag = f.text("mission_tag");
    const bool all = tag.isEmpty() || tag == QLatin1String("All") || tag == QStringLiteral("全部");
    const QList<Row> rows = c.db.select(
        "SELECT t.id, t.repeat_note, t.tag, t.name, t.info, t.open_time, t.close_time, t.reward_min, t.reward_max, "
        "EXISTS (SELECT 1 FROM records r WHERE r.task_id = t.id AND r.user_id = ?3) "
        "FROM tasks t WHERE t.school_id = ?1 AND (?2 = 1 OR t.tag = ?4) AND t.retired = 0 "
        // A mission open to some grades only is listed to their students (and to every staff member).
        "AND (NOT EXISTS (SELECT 1 FROM task_grades x WHERE x.task_id = t.id) OR EXISTS (SELECT 1 FROM users m "
        "WHERE m.id = ?3 AND (m.identity <= 2 OR EXISTS (SELECT 1 FROM task_grades x JOIN classes k ON "
        "k.grade_id = x.grade_id WHERE x.task_id = t.id AND k.code = m.class_code)))) ORDER BY t.id",
        {u.school, all ? 1 : 0, u.id, tag});
    if (rows.isEmpty()) return fail(QStringLiteral("No tasks available")).as(u.id);
    QJsonArray list;
    for (const Row& r : rows) {
        QJsonArray levels;
        for (const Row& l : c.db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {r[0]}))
            levels.append(QJsonObject{{"level_title", l[0].toString()}, {"level_reward", jsonArray(l[1].toString())}});
        list.append(QJsonObject{{"task_id", r[0].toString()},
                                {"repeat_mission", r[1].toString()},
                                {"tag", r[2].toString()},
                                {"name", r[3].toString()},
                                {"info", r[4].toString()},
                                {"complete", r[9].toLongLong() != 0},
                                {"open_time", r[5].toString()},
                                {"close_time", r[6].toString()},
                                {"reward_min", jsonArray(r[7].toString())},
                                {"reward_max", jsonArray(r[8].toString())},
                                {"mission_level", levels}});
    }
    return ok(QJsonObject{{"task", list}}).as(u.id);
}

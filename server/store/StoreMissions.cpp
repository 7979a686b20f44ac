#include "store/StoreMissions.h"

#include "store/Db.h"

QStringList store::missionTags(Db& db, const QString& school) {
    QStringList tags;
    for (const Row& r :
         db.select("SELECT g.name_tc FROM gem_kinds g WHERE g.school_id = ?1 AND EXISTS "
                   "(SELECT 1 FROM tasks t WHERE t.school_id = g.school_id AND t.tag = g.name_tc AND t.retired = 0) "
                   "ORDER BY g.idx",
                   {school}))
        tags.append(r[0].toString());
    return tags;
}

QList<store::ListedMission> store::listedMissions(Db& db, const QString& school, const QString& userId,
                                                  const std::optional<QString>& tag) {
    const QList<Row> rows = db.select(
        "SELECT t.id, t.repeat_note, t.tag, t.name, t.info, t.open_time, t.close_time, t.reward_min, t.reward_max, "
        "EXISTS (SELECT 1 FROM records r WHERE r.task_id = t.id AND r.user_id = ?3) "
        "FROM tasks t WHERE t.school_id = ?1 AND (?2 = 1 OR t.tag = ?4) AND t.retired = 0 "
        "AND (NOT EXISTS (SELECT 1 FROM task_grades x WHERE x.task_id = t.id) OR EXISTS (SELECT 1 FROM users m "
        "WHERE m.id = ?3 AND (m.identity <= 2 OR EXISTS (SELECT 1 FROM task_grades x JOIN classes k ON "
        "k.grade_id = x.grade_id WHERE x.task_id = t.id AND k.code = m.class_code)))) ORDER BY t.id",
        {school, tag ? 0 : 1, userId, tag.value_or(QString())});
    QList<ListedMission> out;
    for (const Row& r : rows) {
        ListedMission m{r[0].toString(),
                        r[1].toString(),
                        r[2].toString(),
                        r[3].toString(),
                        r[4].toString(),
                        r[5].toString(),
                        r[6].toString(),
                        r[7].toString(),
                        r[8].toString(),
                        r[9].toLongLong() != 0,
                        {}};
        for (const Row& l : db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {r[0]}))
            m.levels.append(ListedLevel{l[0].toString(), l[1].toString()});
        out.append(m);
    }
    return out;
}

#include "store/StoreSchool.h"

#include "store/Db.h"

namespace store {

std::optional<SchoolNames> schoolNames(Db& db, const QString& id, const QString& school) {
    const Row s = db.one("SELECT name_en, name_tc FROM schools WHERE id = ?1 AND id = ?2", {id, school});
    if (s.isEmpty()) return std::nullopt;
    return SchoolNames{s[0].toString(), s[1].toString()};
}

QList<PlanEvent> schoolPlan(Db& db, const QString& school) {
    QList<PlanEvent> out;
    for (const Row& r : db.select("SELECT date, title_en, title_tc, detail FROM school_plan WHERE school_id = ?1 ORDER BY date",
                                  {school}))
        out.append(PlanEvent{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

QStringList studentIdsInClassOrder(Db& db, const QString& school) {
    QStringList out;
    for (const Row& r : db.select("SELECT id FROM users WHERE school_id = ?1 AND identity > 2 "
                                  "ORDER BY class_code, LENGTH(class_num), class_num", // numbers as text, in number order
                                  {school}))
        out.append(r[0].toString());
    return out;
}

std::optional<MissionRewards> missionRewards(Db& db, const QString& school, const QString& missionId) {
    const Row r = db.one("SELECT id, name, tag, repeatable, reward_min, reward_max FROM tasks WHERE id = ?1 AND school_id = ?2",
                         {missionId, school});
    if (r.isEmpty()) return std::nullopt;
    MissionRewards m{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toInt() != 0, r[4].toString(),
                     r[5].toString(), {}};
    for (const Row& l : db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {m.id}))
        m.levels.append({l[0].toString(), l[1].toString()});
    return m;
}

bool hasMissionLevel(Db& db, const QString& userId, const QString& missionId, int level) {
    return !db.one("SELECT 1 FROM records WHERE user_id = ?1 AND task_id = ?2 AND level = ?3", {userId, missionId, level})
                .isEmpty();
}

bool isProductPicture(Db& db, const QString& path, const QString& school) {
    return !db.one("SELECT 1 FROM products WHERE path = ?1 AND school_id = ?2", {path, school}).isEmpty();
}

bool loginTaken(Db& db, const QString& school, const QString& login) {
    return !db.one("SELECT 1 FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login}).isEmpty();
}

} // namespace store

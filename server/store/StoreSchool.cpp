#include "store/StoreSchool.h"

#include "store/Db.h"

QList<store::GradeRow> store::schoolGrades(Db& db, const QString& school) {
    QList<GradeRow> out;
    for (const Row& r :
         db.select("SELECT id, name_en, name_tc FROM grades WHERE school_id = ?1 ORDER BY ord", {school}))
        out.append(GradeRow{r[0].toString(), r[1].toString(), r[2].toString()});
    return out;
}

QList<store::ClassRow> store::schoolClasses(Db& db, const QString& school, const QString& grade) {
    QList<ClassRow> out;
    for (const Row& r : db.select("SELECT c.code, c.name FROM classes c JOIN grades g ON g.id = c.grade_id "
                                  "WHERE c.school_id = ?1 AND (?2 = '' OR c.grade_id = ?2) ORDER BY g.ord, c.name",
                                  {school, grade}))
        out.append(ClassRow{r[0].toString(), r[1].toString()});
    return out;
}

QList<User> store::studentsOf(Db& db, const QString& school, const QString& grade, const QString& classCode) {
    QList<User> out;
    const QList<Row> rows = db.select(
        "SELECT u.id FROM users u LEFT JOIN classes c ON c.code = u.class_code "
        "WHERE u.school_id = ?1 AND u.identity > 2 AND (?2 = '' OR c.grade_id = ?2) AND (?3 = '' OR u.class_code = ?3)",
        {school, grade, classCode});
    // Each as findUser reads a user: one the store no longer holds is left out.
    for (const Row& r : rows)
        if (auto u = findUser(db, school, r[0].toString())) out.append(*u);
    return out;
}

namespace store {

std::optional<SchoolNames> schoolNames(Db& db, const QString& id, const QString& school) {
    const Row s = db.one("SELECT name_en, name_tc FROM schools WHERE id = ?1 AND id = ?2", {id, school});
    if (s.isEmpty()) return std::nullopt;
    return SchoolNames{s[0].toString(), s[1].toString()};
}

QList<PlanEvent> schoolPlan(Db& db, const QString& school) {
    QList<PlanEvent> out;
    for (const Row& r : db.select(
             "SELECT date, title_en, title_tc, detail FROM school_plan WHERE school_id = ?1 ORDER BY date", {school}))
        out.append(PlanEvent{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

QStringList studentIdsInClassOrder(Db& db, const QString& school) {
    QStringList out;
    for (const Row& r :
         db.select("SELECT id FROM users WHERE school_id = ?1 AND identity > 2 AND disabled = 0 "
                   "ORDER BY class_code, LENGTH(class_num), class_num", // numbers as text, in number order
                   {school}))
        out.append(r[0].toString());
    return out;
}

QList<User> studentsInClassOrder(Db& db, const QString& school, const QString& className) {
    QList<User> out;
    for (const Row& r : db.select("SELECT u.id, u.name_en, u.name_tc, u.class_code, COALESCE(c.name, ''), u.class_num "
                                  "FROM users u LEFT JOIN classes c ON c.code = u.class_code "
                                  "WHERE u.school_id = ?1 AND u.identity > 2 AND u.disabled = 0 "
                                  "AND (?2 = '' OR c.name = ?2) "
                                  "ORDER BY u.class_code, LENGTH(u.class_num), u.class_num",
                                  {school, className})) {
        User u;
        u.id = r[0].toString();
        u.school = school;
        u.nameEn = r[1].toString();
        u.nameTc = r[2].toString();
        u.classCode = r[3].toString();
        u.className = r[4].toString();
        u.classNum = r[5].toString();
        u.identity = 3;
        out.append(u);
    }
    return out;
}

qint64 studentCount(Db& db, const QString& school) {
    return db.one("SELECT COUNT(*) FROM users WHERE school_id = ?1 AND identity > 2 AND disabled = 0", {school})
        .value(0)
        .toLongLong();
}

QStringList studentClassNames(Db& db, const QString& school) {
    QStringList out;
    for (const Row& r : db.select("SELECT c.name FROM users u JOIN classes c ON c.code = u.class_code "
                                  "WHERE u.school_id = ?1 AND u.identity > 2 AND u.disabled = 0 "
                                  "GROUP BY c.code, c.name ORDER BY c.code",
                                  {school}))
        out.append(r[0].toString());
    return out;
}

std::optional<MissionRewards> missionRewards(Db& db, const QString& school, const QString& missionId) {
    const Row r =
        db.one("SELECT id, name, tag, repeatable, reward_min, reward_max FROM tasks WHERE id = ?1 AND school_id = ?2",
               {missionId, school});
    if (r.isEmpty()) return std::nullopt;
    MissionRewards m{
        r[0].toString(), r[1].toString(), r[2].toString(), r[3].toInt() != 0, r[4].toString(), r[5].toString(), {}};
    for (const Row& l : db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {m.id}))
        m.levels.append({l[0].toString(), l[1].toString()});
    return m;
}

bool hasMissionLevel(Db& db, const QString& userId, const QString& missionId, int level) {
    return !db.one("SELECT 1 FROM records WHERE user_id = ?1 AND task_id = ?2 AND level = ?3",
                   {userId, missionId, level})
                .isEmpty();
}

bool isProductPicture(Db& db, const QString& path, const QString& school) {
    return !db.one("SELECT 1 FROM products WHERE path = ?1 AND school_id = ?2", {path, school}).isEmpty();
}

bool loginTaken(Db& db, const QString& school, const QString& login) {
    return !db.one("SELECT 1 FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login}).isEmpty();
}

} // namespace store

#include "store/StoreSchool.h"

#include "store/Db.h"

QList<store::GradeRow> store::schoolGrades(Db& db, const QString& school) {
    QList<GradeRow> out;
    for (const Row& r : db.select("SELECT id, name_en, name_tc FROM grades WHERE school_id = ?1 ORDER BY ord", {school}))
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

#pragma once
// The school as the app's filters and rankings see it: grades, classes and the students of either.

#include "store/Users.h"

#include <QList>
#include <QString>

class Db;

namespace store {

struct GradeRow {
    QString id, nameEn, nameTc;
};
// In the school's order.
QList<GradeRow> schoolGrades(Db& db, const QString& school);

struct ClassRow {
    QString code, name;
};
// The classes of `grade`, or of every grade for "", by grade and name.
QList<ClassRow> schoolClasses(Db& db, const QString& school, const QString& grade);

// The students of the school, of `grade` and of `classCode` when given (not ""), unordered.
QList<User> studentsOf(Db& db, const QString& school, const QString& grade, const QString& classCode);

} // namespace store

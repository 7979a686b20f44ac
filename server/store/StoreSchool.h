#pragma once
// The school as the app, the staff pages and the command line read it: grades, classes and
// students for the filters and rankings; its names and plan, its students in class order, a
// mission with its levels for the award pages, the product pictures it knows and the account
// names taken.

#include "store/Users.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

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

struct SchoolNames {
    QString nameEn, nameTc;
};
// The school `id`, when it is the deployment's `school`.
std::optional<SchoolNames> schoolNames(Db& db, const QString& id, const QString& school);
struct PlanEvent {
    QString date, titleEn, titleTc, detail;
};
QList<PlanEvent> schoolPlan(Db& db, const QString& school);

// Every student's id, class by class and in class-number order.
QStringList studentIdsInClassOrder(Db& db, const QString& school);
// The same students, or those of one class (by its name), with what a list of them shows (id,
// names, class and number), in one read.
QList<User> studentsInClassOrder(Db& db, const QString& school, const QString& className = {});
qint64 studentCount(Db& db, const QString& school);
// The names of the classes with students, in class order.
QStringList studentClassNames(Db& db, const QString& school);

// A mission of the school with its rewards as stored (JSON arrays of five numbers).
struct MissionRewards {
    QString id, name, tag;
    bool repeatable = false;
    QString rewardMin, rewardMax;
    QList<QPair<QString, QString>> levels; // title, reward, in level order
};
std::optional<MissionRewards> missionRewards(Db& db, const QString& school, const QString& missionId);
// Whether the student holds a record of the mission at this level.
bool hasMissionLevel(Db& db, const QString& userId, const QString& missionId, int level);

// Whether `path` (images/products/....png) names a product of the school.
bool isProductPicture(Db& db, const QString& path, const QString& school);

bool loginTaken(Db& db, const QString& school, const QString& login);

} // namespace store

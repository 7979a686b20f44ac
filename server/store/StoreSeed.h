#pragma once
// The demo school's rows, one function per table the seed fills, and the few reads it makes
// while it fills them. Only the seed (server/seed) calls these, inside its transaction.

#include "store/Users.h"

#include <QList>
#include <QString>
#include <QVariant>

class Db;

namespace store::seed {

bool hasSchool(Db& db, const QString& school);
void addSchool(Db& db, const QString& school, const QString& nameEn, const QString& nameTc);
void addGemKind(Db& db, const QString& school, int idx, const QString& nameEn, const QString& nameTc,
                const QString& info);
void addGrade(Db& db, const QString& id, const QString& school, const QString& nameEn, const QString& nameTc, int ord);
void addClass(Db& db, const QString& code, const QString& school, const QString& gradeId, const QString& name);
void addStudent(Db& db, const QString& id, const QString& school, const QString& login, const QString& pwHash,
                const QString& nameEn, const QString& nameTc, const QString& classCode, const QString& classNum,
                const QString& gender);
void addStaff(Db& db, const QString& id, const QString& school, const QString& login, const QString& pwHash,
              int identity, const QString& nameEn, const QString& nameTc, const QString& position,
              const QString& gender);

struct Mission {
    QString tag, name, info, open, close, repeatNote;
    bool repeatable = false;
    QString rewardMin, rewardMax; // JSON arrays of five numbers
};
qint64 addMission(Db& db, const QString& school, const Mission& m);
void addMissionLevel(Db& db, qint64 missionId, int idx, const QString& title, const QString& reward);
struct MissionName {
    qint64 id = 0;
    QString name;
};
QList<MissionName> missions(Db& db); // in the order they were made
struct Level {
    int idx = 0;
    QString reward;
};
QList<Level> missionLevels(Db& db, qint64 missionId);
// The mission's id, or nothing when the school has none by that name.
QVariant missionId(Db& db, const QString& school, const QString& name);

void addProductType(Db& db, const QString& school, const QString& name, const QString& nameTc, int ord);
QList<qint64> productTypes(Db& db, const QString& school); // in their order
void addProduct(Db& db, const QString& school, qint64 typeId, const QString& name, const QString& path, int price,
                int stock, bool once);
struct Price {
    qint64 id = 0, price = 0;
};
Price productByName(Db& db, const QString& school, const QString& name);
void addPurchase(Db& db, qint64 productId, const QString& userId, const QString& alloc, const QString& at);
void takeFromStock(Db& db, qint64 productId);

void addPlan(Db& db, const QString& userId, const QString& text, int complete, const QString& created);
void addPlanEvent(Db& db, const QString& school, const QString& date, const QString& titleEn, const QString& titleTc,
                  const QString& detail);

// A student's five gem counts; the highest count of one kind, or of all five together, among the
// school's students but `except`.
Gems gemsOf(Db& db, const QString& userId);
qint64 highestOfKind(Db& db, const QString& school, int kind, const QString& except);
qint64 highestTotal(Db& db, const QString& school, const QString& except);

void markSeeded(Db& db, const QString& at);

} // namespace store::seed

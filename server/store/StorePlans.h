#pragma once
// A user's own plans, a few slots of text each with its completion step.

#include <QList>
#include <QString>

#include <optional>

class Db;

namespace store {

struct Plan {
    QString id, text;
    int complete = 0; // 0 open, then the steps 1 and 2
};
// The first `limit` plans, oldest first.
QList<Plan> plans(Db& db, const QString& userId, int limit);
// A new plan, in a transaction of its own that holds the user's row; nothing when the user has
// `slotCount` plans already.
std::optional<qint64> addPlan(Db& db, const QString& userId, const QString& text, int slotCount);
// Raises the plan to `step` and never lowers it; false when the user has no plan `planId`.
bool completePlan(Db& db, const QString& planId, const QString& userId, qint64 step);

} // namespace store

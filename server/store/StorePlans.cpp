#include "store/StorePlans.h"

#include "api/Protocol.h"
#include "store/Db.h"
#include "store/Users.h"

QList<store::Plan> store::plans(Db& db, const QString& userId, int limit) {
    QList<Plan> out;
    for (const Row& r : db.select("SELECT id, plan_text, complete FROM plans WHERE user_id = ?1 ORDER BY id LIMIT ?2",
                                  {userId, limit}))
        out.append(Plan{r[0].toString(), r[1].toString(), r[2].toInt()});
    return out;
}

std::optional<qint64> store::addPlan(Db& db, const QString& userId, const QString& text, int slotCount) {
    Db::Transaction tx(db);
    lockUser(db, userId); // the count below holds until commit, whichever process adds the next plan
    if (db.one("SELECT COUNT(*) FROM plans WHERE user_id = ?1", {userId})[0].toInt() >= slotCount) return std::nullopt;
    const qint64 id = db.insert("INSERT INTO plans (user_id, plan_text, complete, created) VALUES (?1, ?2, 0, ?3)",
                                {userId, text, nowText()});
    tx.commit();
    return id;
}

bool store::completePlan(Db& db, const QString& planId, const QString& userId, qint64 step) {
    return db.run("UPDATE plans SET complete = CASE WHEN complete > ?3 THEN complete ELSE ?3 END "
                  "WHERE id = ?1 AND user_id = ?2",
                  {planId, userId, step}) != 0;
}

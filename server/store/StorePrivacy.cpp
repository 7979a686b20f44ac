#include "store/StorePrivacy.h"

#include "api/Protocol.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

namespace store {
namespace {
QStringList texts(const Row& r) {
    QStringList out;
    for (const QVariant& v : r)
        out << v.toString();
    return out;
}

ExportTable table(Db& db, const QString& file, const QStringList& header, const char* sql, const QVariantList& args) {
    ExportTable t{file, header, {}};
    for (const Row& r : db.select(sql, args))
        t.rows.append(texts(r));
    return t;
}
} // namespace

QList<ExportTable> studentTables(Db& db, const QString& school, const QString& login) {
    const Row u =
        db.one("SELECT id FROM users WHERE school_id = ?1 AND user_name = ?2 AND identity > 2", {school, login});
    if (u.isEmpty()) return {};
    const QString id = u[0].toString();
    QList<ExportTable> out;
    out << table(db, QStringLiteral("account.csv"),
                 {"id", "login", "name_en", "name_tc", "class", "class_no", "gender", "responsibility", "etiquette",
                  "academics", "co_curriculars", "health", "disabled", "on_rankings", "left_at"},
                 "SELECT u.id, u.user_name, u.name_en, u.name_tc, COALESCE(c.name, ''), u.class_num, u.gender, u.g0, "
                 "u.g1, u.g2, u.g3, u.g4, u.disabled, 1 - u.off_rankings, COALESCE(u.left_at, '') "
                 "FROM users u LEFT JOIN classes c ON c.code = u.class_code WHERE u.id = ?1",
                 {id});
    out << table(db, QStringLiteral("records.csv"),
                 {"id", "at", "title", "message", "responsibility", "etiquette", "academics", "co_curriculars",
                  "health", "source", "given_by"},
                 "SELECT r.id, r.at, r.title_en, r.message, r.g0, r.g1, r.g2, r.g3, r.g4, r.source, "
                 "COALESCE(s.name_en, '') FROM records r LEFT JOIN users s ON s.id = r.awarded_by "
                 "WHERE r.user_id = ?1 ORDER BY r.id",
                 {id});
    out << table(db, QStringLiteral("purchases.csv"), {"id", "at", "product", "gems"},
                 "SELECT p.id, p.at, pr.name, p.alloc FROM purchases p JOIN products pr ON pr.id = p.product_id "
                 "WHERE p.user_id = ?1 ORDER BY p.id",
                 {id});
    out << table(db, QStringLiteral("order_events.csv"), {"purchase_id", "state", "at", "by"},
                 "SELECT e.purchase_id, e.state, e.at, COALESCE(s.name_en, e.by_user) FROM order_events e "
                 "JOIN purchases p ON p.id = e.purchase_id LEFT JOIN users s ON s.id = e.by_user "
                 "WHERE p.user_id = ?1 ORDER BY e.id",
                 {id});
    out << table(db, QStringLiteral("plans.csv"), {"id", "created", "plan", "complete"},
                 "SELECT id, created, plan_text, complete FROM plans WHERE user_id = ?1 ORDER BY id", {id});
    out << table(db, QStringLiteral("kiosk_scans.csv"), {"id", "at", "kiosk", "record_id"},
                 "SELECT k.id, k.at, q.info, k.record_id FROM kiosk_scans k JOIN kiosks q ON q.id = k.kiosk_id "
                 "WHERE k.student_id = ?1 ORDER BY k.id",
                 {id});
    // An audit row names an account by its login or its id, as a word of its detail.
    ExportTable audit{QStringLiteral("audit.csv"), {"id", "at", "actor", "action", "detail"}, {}};
    for (const Row& r : db.select("SELECT id, at, actor, action, detail FROM audit WHERE actor = ?1 OR "
                                  "detail LIKE '%' || ?1 || '%' OR detail LIKE '%' || ?2 || '%' ORDER BY id",
                                  {id, login})) {
        const QString detail = r[4].toString();
        const auto word = [&](const QString& w) {
            for (qsizetype at = detail.indexOf(w); at >= 0; at = detail.indexOf(w, at + 1)) {
                const bool before = at == 0 || !detail[at - 1].isLetterOrNumber();
                const qsizetype end = at + w.size();
                if (before && (end == detail.size() || !detail[end].isLetterOrNumber())) return true;
            }
            return false;
        };
        if (r[2].toString() == id || word(id) || word(login)) audit.rows.append(texts(r));
    }
    out << audit;
    return out;
}

PurgeResult purgeLeavers(Db& db, const QString& school, const QString& leftBefore, bool dryRun, const QString& actor) {
    PurgeResult res;
    Db::Transaction tx(db);
    const QList<Row> leavers = db.select(
        "SELECT id, left_at FROM users WHERE school_id = ?1 AND identity > 2 AND disabled <> 0 AND left_at IS NOT NULL "
        "AND left_at < ?2 AND purged_at IS NULL ORDER BY id",
        {school, leftBefore});
    for (const Row& r : leavers)
        res.accounts << QStringLiteral("%1 (left %2)").arg(r[0].toString(), r[1].toString().left(10));
    if (dryRun || leavers.isEmpty()) return res;
    // The old text must not survive in freed space of the file's pages either.
    const bool sqlite = db.kind() == Db::Kind::Sqlite;
    if (sqlite) db.select("PRAGMA secure_delete = 1");
    for (const Row& r : leavers) {
        const QString id = r[0].toString();
        // The login stays unique in the school and can never sign in: no password hash matches "!".
        db.run("UPDATE users SET user_name = ?2, name_en = 'Former student', name_tc = '已離校學生', class_num = '', "
               "gender = '', head = '', face = '', background = '', position_en = '', pw_hash = '!', purged_at = ?3 "
               "WHERE id = ?1",
               {id, QStringLiteral("left-") + id, nowText()});
        db.run("UPDATE plans SET plan_text = '' WHERE user_id = ?1", {id});
        db.run("DELETE FROM card_codes WHERE user_id = ?1", {id});
        db.run("DELETE FROM sessions WHERE user_id = ?1", {id});
        db.run("DELETE FROM purchase_keys WHERE user_id = ?1", {id});
    }
    audit(db, actor, QStringLiteral("purge leavers"),
          QStringLiteral("%1 accounts left before %2: %3")
              .arg(leavers.size())
              .arg(leftBefore, res.accounts.join(QStringLiteral(", "))));
    if (sqlite) db.select("PRAGMA secure_delete = 0");
    tx.commit();
    if (sqlite) {
        // The log still holds the pages as they were until a checkpoint copies it and empties it.
        const Row c = db.one("PRAGMA wal_checkpoint(TRUNCATE)");
        res.logCleared = !c.isEmpty() && c[0].toInt() == 0;
    }
    return res;
}

} // namespace store

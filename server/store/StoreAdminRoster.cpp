#include "store/StoreAdmin.h"

#include "store/Db.h"

namespace store {
namespace {
const char* kRosterSelect =
    "SELECT u.user_name, u.name_en, u.name_tc, u.identity, u.is_admin, COALESCE(g.name_en, ''), "
    "COALESCE(c.name, ''), u.class_num, u.gender, u.disabled, u.pw_hash FROM users u "
    "LEFT JOIN classes c ON c.code = u.class_code LEFT JOIN grades g ON g.id = c.grade_id "
    "WHERE u.school_id = ?1 ORDER BY u.identity > 2, COALESCE(c.name, ''), u.class_num, u.user_name";

RosterEntry entryOf(const Row& r) {
    RosterEntry e;
    e.login = r[0].toString();
    e.nameEn = r[1].toString();
    e.nameTc = r[2].toString();
    e.role = r[3].toInt() > 2 ? QStringLiteral("student")
             : r[4].toInt()   ? QStringLiteral("admin")
                              : QStringLiteral("staff");
    e.grade = r[5].toString();
    e.className = r[6].toString();
    e.classNo = r[7].toString();
    e.gender = r[8].toString();
    e.disabled = r[9].toInt() != 0;
    e.passwordHash = r[10].toString();
    return e;
}

// The class's code, made with its grade when the school names it for the first time; "" for none.
QVariant classCode(Db& db, const QString& school, const RosterEntry& e) {
    if (e.className.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    const Row c = db.one("SELECT code FROM classes WHERE school_id = ?1 AND name = ?2", {school, e.className});
    if (!c.isEmpty()) return c[0];
    Row g = db.one("SELECT id FROM grades WHERE school_id = ?1 AND name_en = ?2", {school, e.grade});
    if (g.isEmpty()) {
        const qint64 ord = db.one("SELECT COALESCE(MAX(ord), -1) + 1 FROM grades WHERE school_id = ?1", {school})
                               .value(0)
                               .toLongLong();
        const QString id = school + QLatin1Char(':') + e.grade;
        db.run("INSERT INTO grades (id, school_id, name_en, name_tc, ord) VALUES (?1, ?2, ?3, ?3, ?4)",
               {id, school, e.grade, ord});
        g = Row{id};
    }
    const QString code = db.one("SELECT 1 FROM classes WHERE code = ?1", {e.className}).isEmpty()
                             ? e.className
                             : school + QLatin1Char(':') + e.className;
    db.run("INSERT INTO classes (code, school_id, grade_id, name) VALUES (?1, ?2, ?3, ?4)",
           {code, school, g[0], e.className});
    return code;
}

int identityOf(const RosterEntry& e) {
    return e.role == QLatin1String("student") ? 3 : 2;
}
} // namespace

QHash<QString, RosterEntry> rosterAccounts(Db& db, const QString& school) {
    QHash<QString, RosterEntry> out;
    for (const Row& r : db.select(kRosterSelect, {school})) {
        RosterEntry e = entryOf(r);
        out.insert(e.login, e);
    }
    return out;
}

QList<RosterEntry> rosterInOrder(Db& db, const QString& school) {
    QList<RosterEntry> out;
    for (const Row& r : db.select(kRosterSelect, {school}))
        out.append(entryOf(r));
    return out;
}

void applyRoster(Db& db, const QString& school, const QList<RosterWrite>& adds, const QList<RosterWrite>& updates,
                 const QString& actor, const QString& fileName) {
    Db::Transaction tx(db);
    db.lockStore();
    ensureSchool(db, school);
    // Found once: the store is held, so the ids after it are free, and asking again per line
    // read every account each time.
    qint64 nextId = nextUserId(db).toLongLong();
    for (const RosterWrite& w : adds) {
        const RosterEntry& e = w.entry;
        db.run(
            "INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, class_code, class_num, "
            "gender, is_admin, disabled) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            {QString::number(nextId++), school, e.login, w.passwordHash, identityOf(e), e.nameEn, e.nameTc,
             classCode(db, school, e), e.classNo, e.gender, e.role == QLatin1String("admin") ? 1 : 0,
             e.disabled ? 1 : 0});
        audit(db, actor, QStringLiteral("roster account"), e.login + QStringLiteral(": ") + w.change);
    }
    for (const RosterWrite& w : updates) {
        const RosterEntry& e = w.entry;
        // A principal (identity 1) stays one when the file calls them staff.
        db.run("UPDATE users SET name_en = ?3, name_tc = ?4, identity = CASE WHEN ?5 = 2 AND identity = 1 THEN 1 ELSE "
               "?5 END, "
               "class_code = ?6, class_num = ?7, gender = ?8, is_admin = ?9, disabled = ?10 "
               "WHERE school_id = ?1 AND user_name = ?2",
               {school, e.login, e.nameEn, e.nameTc, identityOf(e), classCode(db, school, e), e.classNo, e.gender,
                e.role == QLatin1String("admin") ? 1 : 0, e.disabled ? 1 : 0});
        audit(db, actor, QStringLiteral("roster account"), e.login + QStringLiteral(": ") + w.change);
        if (!w.passwordHash.isEmpty())
            db.run("UPDATE users SET pw_hash = ?3 WHERE school_id = ?1 AND user_name = ?2",
                   {school, e.login, w.passwordHash});
        // A new password or a leaver: whoever is signed in as the account is signed out.
        if (!w.passwordHash.isEmpty() || e.disabled) {
            db.run(
                "DELETE FROM sessions WHERE user_id = (SELECT id FROM users WHERE school_id = ?1 AND user_name = ?2)",
                {school, e.login});
        }
    }
    audit(db, actor, QStringLiteral("import roster"),
          QStringLiteral("%1: %2 added, %3 updated").arg(fileName).arg(adds.size()).arg(updates.size()));
    tx.commit();
}

} // namespace store

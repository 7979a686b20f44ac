#include "store/StoreAdmin.h"

#include "store/Db.h"
#include "store/Password.h"

namespace store {

bool isAdministrator(Db& db, const QString& school, const QString& userId) {
    return !db.one("SELECT 1 FROM users WHERE school_id = ?1 AND id = ?2 AND is_admin <> 0 AND disabled = 0 "
                   "AND identity <= 2",
                   {school, userId})
                .isEmpty();
}

bool isDisabled(Db& db, const QString& school, const QString& userId) {
    return !db.one("SELECT 1 FROM users WHERE school_id = ?1 AND id = ?2 AND disabled <> 0", {school, userId})
                .isEmpty();
}

QString nextUserId(Db& db) {
    // Ids are numbers written as text; the first accounts a school makes start above the demo's.
    const qint64 top = db.one("SELECT COALESCE(MAX(CAST(id AS BIGINT)), 0) FROM users").value(0).toLongLong();
    return QString::number(std::max<qint64>(top + 1, 100001));
}

std::optional<QString> addAdministrator(Db& db, const QString& school, const QString& login, const QString& nameEn,
                                        const QString& nameTc, const QString& password, const QString& actor) {
    if (auto why = Password::refusal(password, false)) return why;
    const QString hash = Password::hash(password); // before the transaction: it takes a while
    Db::Transaction tx(db);
    db.lockStore();
    ensureSchool(db, school);
    if (!db.one("SELECT 1 FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login}).isEmpty())
        return QStringLiteral("the account %1 exists already").arg(login);
    const QString id = nextUserId(db);
    db.run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, position_en, is_admin) "
           "VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6, 'Administrator', 1)",
           {id, school, login, hash, nameEn.isEmpty() ? login : nameEn, nameTc.isEmpty() ? login : nameTc});
    audit(db, actor, QStringLiteral("admin add"), login + QStringLiteral(" id ") + id);
    tx.commit();
    return std::nullopt;
}

std::optional<QString> resetPassword(Db& db, const QString& school, const QString& login, const QString& password,
                                     const QString& actor) {
    const Row who = db.one("SELECT identity FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login});
    if (who.isEmpty()) return QStringLiteral("there is no account %1").arg(login);
    if (auto why = Password::refusal(password, who[0].toInt() > 2)) return why;
    const QString hash = Password::hash(password); // before the transaction: it takes a while
    Db::Transaction tx(db);
    const Row u = db.one("SELECT id FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login});
    if (u.isEmpty()) return QStringLiteral("there is no account %1").arg(login);
    db.run("UPDATE users SET pw_hash = ?2 WHERE id = ?1", {u[0], hash});
    // Whoever held the old password is signed out everywhere.
    db.run("DELETE FROM sessions WHERE user_id = ?1", {u[0]});
    audit(db, actor, QStringLiteral("reset password"), login);
    tx.commit();
    return std::nullopt;
}

std::optional<QString> setDisabled(Db& db, const QString& school, const QString& login, bool disabled,
                                   const QString& actor) {
    Db::Transaction tx(db);
    const Row u = db.one("SELECT id FROM users WHERE school_id = ?1 AND user_name = ?2", {school, login});
    if (u.isEmpty()) return QStringLiteral("there is no account %1").arg(login);
    db.run("UPDATE users SET disabled = ?2 WHERE id = ?1", {u[0], disabled ? 1 : 0});
    if (disabled) db.run("DELETE FROM sessions WHERE user_id = ?1", {u[0]});
    audit(db, actor, disabled ? QStringLiteral("disable") : QStringLiteral("enable"), login);
    tx.commit();
    return std::nullopt;
}

} // namespace store

#include "store/StoreSessions.h"

#include "store/Db.h"
#include "store/ReadMemo.h"

namespace store {

void openSession(Db& db, const QString& tokenHash, const QString& userId, const QString& school, int identity,
                 qint64 expires, qint64 now) {
    // Expired sessions go as new ones come, so the table stays the size of the live ones.
    db.run("DELETE FROM sessions WHERE expires <= ?1", {now});
    db.run("INSERT INTO sessions (token_hash, user_id, school_id, identity, expires) VALUES (?1, ?2, ?3, ?4, ?5)",
           {tokenHash, userId, school, identity, expires});
}

namespace {
SessionRow sessionFrom(const Row& r) {
    SessionRow s{r[0].toString(), r[1].toString(), r[2].toInt(), r[3].toLongLong(), std::nullopt};
    if (!r[4].isNull()) s.user = userFromRow(r, 4);
    return s;
}
} // namespace

std::optional<SessionRow> findSession(Db& db, const QString& tokenHash) {
    // The account comes in the same statement: most requests with a session read it next, and
    // each trip to a shared store costs more than the reading. The statement reads only the
    // tables whose changes every process hears of, so the row may be kept (ReadMemo.h); the
    // caller checks the expiry at each use.
    static const QByteArray sql = QByteArray("SELECT s.user_id, s.school_id, s.identity, s.expires, ") +
                                  kUserRowFields +
                                  " FROM sessions s LEFT JOIN users u ON u.id = s.user_id AND u.school_id = s.school_id"
                                  " LEFT JOIN classes c ON c.code = u.class_code WHERE s.token_hash = ?1";
    ReadMemo* memo = db.memo();
    if (memo)
        if (const auto kept = memo->find(tokenHash)) return sessionFrom(*kept);
    const ReadMemo::Ticket ticket = memo ? memo->ticket() : 0;
    const Row r = db.one(sql.constData(), {tokenHash});
    if (r.isEmpty()) return std::nullopt;
    if (memo) memo->keep(ticket, tokenHash, r);
    return sessionFrom(r);
}

void closeSession(Db& db, const QString& tokenHash) {
    db.run("DELETE FROM sessions WHERE token_hash = ?1", {tokenHash});
}

void shortenSession(Db& db, const QString& tokenHash, qint64 expires) {
    db.run("UPDATE sessions SET expires = ?2 WHERE token_hash = ?1 AND expires > ?2", {tokenHash, expires});
}

void closeSessionsOf(Db& db, const QString& userId) {
    db.run("DELETE FROM sessions WHERE user_id = ?1", {userId});
}

LoginFailures loginFailures(Db& db, const QString& key, qint64 since) {
    const QList<Row> rows =
        db.select("SELECT COUNT(*), MAX(at) FROM login_failures WHERE key = ?1 AND at > ?2", {key, since});
    if (rows.isEmpty()) return {};
    return {rows[0][0].toLongLong(), rows[0][1].toLongLong()};
}

void addLoginFailure(Db& db, const QStringList& keys, qint64 at, qint64 forget, int kept) {
    // Failures whose window has passed count for nothing: a flood of names leaves no trace.
    db.run("DELETE FROM login_failures WHERE at <= ?1", {forget});
    for (const QString& key : keys) {
        db.run("INSERT INTO login_failures (key, at) VALUES (?1, ?2)", {key, at});
        db.run("DELETE FROM login_failures WHERE key = ?1 AND id NOT IN "
               "(SELECT id FROM login_failures WHERE key = ?1 ORDER BY id DESC LIMIT ?2)",
               {key, kept});
    }
}

void clearLoginFailures(Db& db, const QString& key) {
    db.run("DELETE FROM login_failures WHERE key = ?1", {key});
}

void pullBackLoginFailures(Db& db, const QString& key, qint64 now) {
    db.run("UPDATE login_failures SET at = ?2 WHERE key = ?1 AND at > ?2", {key, now});
}

QByteArray formKey(Db& db, const QString& fresh) {
    db.run("INSERT INTO meta (key, value) VALUES ('form_key', ?1) ON CONFLICT (key) DO NOTHING", {fresh});
    return db.one("SELECT value FROM meta WHERE key = 'form_key'").value(0).toString().toLatin1();
}

} // namespace store

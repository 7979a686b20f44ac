#include "store/StoreFamily.h"

#include "api/Protocol.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace store::family {
namespace {
constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

QString codeHash(const QString& code) {
    return QString::fromLatin1(QCryptographicHash::hash(normalCode(code).toUtf8(), QCryptographicHash::Sha256).toHex());
}

Gems gemsAt(const Row& r, int first) {
    Gems g{};
    for (int i = 0; i < 5; ++i)
        g[std::size_t(i)] = r[first + i].toLongLong();
    return g;
}

// The students' columns a child is read with: users as u, classes as c.
constexpr const char* kChildFields =
    "u.id, u.name_en, u.name_tc, COALESCE(c.name, ''), u.class_num, COALESCE(c.grade_id, ''), l.since, "
    "u.g0, u.g1, u.g2, u.g3, u.g4";

Child childFrom(const Row& r) {
    return Child{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                 r[4].toString(), r[5].toString(), r[6].toString(), gemsAt(r, 7)};
}

Guardian guardianFrom(const Row& r) {
    return Guardian{r[0].toLongLong(), r[1].toString(), r[2].toString(),
                    r[3].toString(),   r[4].toString(), r[5].toInt() != 0};
}

// Takes the code for guardian `gid` if it is still good (only looks, without `claim`); otherwise
// says why not. Inside the caller's transaction: the UPDATE's own condition makes two uses at
// once end with one winner.
CodeUse take(Db& db, const QString& school, const QString& code, qint64 gid, qint64 now, bool claim = true) {
    CodeUse u;
    const QString hash = codeHash(code);
    const Row r = db.one("SELECT k.student_id, k.expires, k.voided, k.used_at FROM guardian_codes k "
                         "JOIN users s ON s.id = k.student_id WHERE k.code_hash = ?1 AND s.school_id = ?2 "
                         "AND s.disabled = 0",
                         {hash, school});
    if (r.isEmpty() || r[2].toInt() != 0) return u;
    u.studentId = r[0].toString();
    if (!r[3].isNull()) {
        u.result = CodeResult::Used;
        return u;
    }
    if (r[1].toLongLong() <= now) {
        u.result = CodeResult::Expired;
        return u;
    }
    if (!claim) {
        u.result = CodeResult::Linked;
        return u;
    }
    if (db.run("UPDATE guardian_codes SET used_at = ?2, used_by = ?3 WHERE code_hash = ?1 AND used_at IS NULL "
               "AND voided = 0",
               {hash, now, gid}) != 1) {
        u.result = CodeResult::Used;
        return u;
    }
    db.run("INSERT INTO guardian_links (guardian_id, student_id, since) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (guardian_id, student_id) DO NOTHING",
           {gid, u.studentId, nowText()});
    u.result = CodeResult::Linked;
    u.guardianId = gid;
    return u;
}
} // namespace

Switches switches(Db& db) {
    Switches s;
    s.view = setting(db, QStringLiteral("family_view"), QStringLiteral("off")) == QLatin1String("on");
    s.staffNames = setting(db, QStringLiteral("family_staff_names"), QStringLiteral("off")) == QLatin1String("on");
    s.since = setting(db, QStringLiteral("family_since"));
    bool ok = false;
    const int days = setting(db, QStringLiteral("family_code_days"), QStringLiteral("60")).toInt(&ok);
    s.codeDays = ok && days > 0 ? days : 60;
    return s;
}

void setSwitches(Db& db, const QString& actor, const Switches& s) {
    const Switches old = switches(db);
    auto onOff = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    // Only what changed reaches the audit trail.
    if (old.view != s.view) setSetting(db, actor, QStringLiteral("family_view"), onOff(s.view));
    if (old.staffNames != s.staffNames)
        setSetting(db, actor, QStringLiteral("family_staff_names"), onOff(s.staffNames));
    if (old.since != s.since) setSetting(db, actor, QStringLiteral("family_since"), s.since);
    if (old.codeDays != s.codeDays)
        setSetting(db, actor, QStringLiteral("family_code_days"), QString::number(s.codeDays));
}

QString normalCode(const QString& code) {
    QString out;
    for (const QChar ch : code)
        if (!ch.isSpace() && ch != QLatin1Char('-')) out += ch.toUpper();
    return out;
}

bool codeShaped(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[A-Z2-7]{20}$"));
    return re.match(normalCode(code)).hasMatch();
}

QStringList printCodes(Db& db, const QString& school, const QStringList& studentIds, const QString& actor, qint64 now) {
    const qint64 expires = now + qint64(switches(db).codeDays) * 86400;
    QStringList out;
    Db::Transaction tx(db);
    for (const QString& id : studentIds) {
        if (db.one("SELECT 1 FROM users WHERE id = ?1 AND school_id = ?2 AND identity > 2 AND disabled = 0",
                   {id, school})
                .isEmpty()) {
            out.append(QString());
            continue;
        }
        // 20 base32 letters, 100 random bits, as strong as a card's.
        QString code;
        for (int i = 0; i < 20; ++i)
            code += QLatin1Char(kBase32[QRandomGenerator::system()->bounded(32)]);
        const int voided = db.run(
            "UPDATE guardian_codes SET voided = 1 WHERE student_id = ?1 AND used_at IS NULL AND voided = 0", {id});
        db.run("INSERT INTO guardian_codes (code_hash, student_id, made_at, expires) VALUES (?1, ?2, ?3, ?4)",
               {codeHash(code), id, now, expires});
        audit(db, actor, QStringLiteral("guardian letter printed"),
              voided ? QStringLiteral("%1 (%2 unused code(s) voided)").arg(id).arg(voided) : id);
        out.append(code);
    }
    tx.commit();
    return out;
}

CodeUse signUp(Db& db, const QString& school, const QString& code, const QString& email, const QString& pwHash,
               qint64 now) {
    Db::Transaction tx(db);
    // Only a good code learns that an e-mail has an account already.
    if (!db.one("SELECT 1 FROM guardians WHERE school_id = ?1 AND email = ?2", {school, email}).isEmpty()) {
        CodeUse u = take(db, school, code, 0, now, false);
        if (u.result == CodeResult::Linked) u.result = CodeResult::EmailTaken;
        u.studentId.clear();
        return u;
    }
    // The account goes with the transaction unless the code links it.
    const qint64 gid = db.insert("INSERT INTO guardians (school_id, email, pw_hash, made_at) VALUES (?1, ?2, ?3, ?4)",
                                 {school, email, pwHash, nowText()});
    CodeUse u = take(db, school, code, gid, now);
    if (u.result != CodeResult::Linked) return u;
    audit(db, email, QStringLiteral("guardian linked"), u.studentId);
    tx.commit();
    return u;
}

CodeUse linkChild(Db& db, const QString& school, const QString& code, qint64 guardianId, qint64 now) {
    Db::Transaction tx(db);
    const Row g = db.one("SELECT email FROM guardians WHERE id = ?1 AND school_id = ?2", {guardianId, school});
    if (g.isEmpty()) return {};
    CodeUse u = take(db, school, code, guardianId, now);
    if (u.result != CodeResult::Linked) return u;
    audit(db, g[0].toString(), QStringLiteral("guardian linked"), u.studentId);
    tx.commit();
    return u;
}

std::optional<Guardian> guardianByEmail(Db& db, const QString& school, const QString& email) {
    const Row r = db.one("SELECT id, email, pw_hash, language, made_at, recap FROM guardians "
                         "WHERE school_id = ?1 AND email = ?2",
                         {school, email});
    if (r.isEmpty()) return std::nullopt;
    return guardianFrom(r);
}

std::optional<Guardian> guardianById(Db& db, const QString& school, qint64 id) {
    const Row r = db.one("SELECT id, email, pw_hash, language, made_at, recap FROM guardians "
                         "WHERE school_id = ?1 AND id = ?2",
                         {school, id});
    if (r.isEmpty()) return std::nullopt;
    return guardianFrom(r);
}

void setPassword(Db& db, qint64 guardianId, const QString& pwHash) {
    Db::Transaction tx(db);
    db.run("UPDATE guardians SET pw_hash = ?2 WHERE id = ?1", {guardianId, pwHash});
    db.run("DELETE FROM guardian_sessions WHERE guardian_id = ?1", {guardianId});
    tx.commit();
}

void setPreferences(Db& db, qint64 guardianId, bool recap, const QString& language) {
    db.run("UPDATE guardians SET recap = ?2, language = ?3 WHERE id = ?1", {guardianId, recap ? 1 : 0, language});
}

void openSession(Db& db, const QString& tokenHash, qint64 guardianId, qint64 expires, qint64 now) {
    db.run("DELETE FROM guardian_sessions WHERE expires <= ?1", {now});
    db.run("INSERT INTO guardian_sessions (token_hash, guardian_id, expires) VALUES (?1, ?2, ?3)",
           {tokenHash, guardianId, expires});
}

std::optional<qint64> sessionGuardian(Db& db, const QString& tokenHash, qint64 now) {
    const Row r =
        db.one("SELECT guardian_id FROM guardian_sessions WHERE token_hash = ?1 AND expires > ?2", {tokenHash, now});
    if (r.isEmpty()) return std::nullopt;
    return r[0].toLongLong();
}

void closeSession(Db& db, const QString& tokenHash) {
    db.run("DELETE FROM guardian_sessions WHERE token_hash = ?1", {tokenHash});
}

QList<Child> children(Db& db, const QString& school, qint64 guardianId) {
    static const QByteArray sql = QByteArray("SELECT ") + kChildFields +
                                  " FROM guardian_links l JOIN users u ON u.id = l.student_id"
                                  " LEFT JOIN classes c ON c.code = u.class_code"
                                  " WHERE l.guardian_id = ?1 AND u.school_id = ?2 AND u.identity > 2"
                                  " AND u.disabled = 0 ORDER BY u.name_en, u.id";
    QList<Child> out;
    for (const Row& r : db.select(sql.constData(), {guardianId, school}))
        out.append(childFrom(r));
    return out;
}

std::optional<Child> child(Db& db, const QString& school, qint64 guardianId, const QString& studentId) {
    static const QByteArray sql = QByteArray("SELECT ") + kChildFields +
                                  " FROM guardian_links l JOIN users u ON u.id = l.student_id"
                                  " LEFT JOIN classes c ON c.code = u.class_code"
                                  " WHERE l.guardian_id = ?1 AND u.school_id = ?2 AND u.id = ?3"
                                  " AND u.identity > 2 AND u.disabled = 0";
    const Row r = db.one(sql.constData(), {guardianId, school, studentId});
    if (r.isEmpty()) return std::nullopt;
    return childFrom(r);
}

QList<LinkRow> links(Db& db, const QString& school, const QString& className) {
    QList<LinkRow> out;
    for (const Row& r :
         db.select("SELECT l.id, l.guardian_id, u.id, u.user_name, u.name_en, COALESCE(c.name, ''), g.email, l.since "
                   "FROM guardian_links l JOIN users u ON u.id = l.student_id JOIN guardians g ON g.id = l.guardian_id "
                   "LEFT JOIN classes c ON c.code = u.class_code WHERE u.school_id = ?1 "
                   "AND (?2 = '' OR c.name = ?2) ORDER BY COALESCE(c.name, ''), u.class_num, u.id, g.email",
                   {school, className}))
        out.append({r[0].toLongLong(), r[1].toLongLong(), r[2].toString(), r[3].toString(), r[4].toString(),
                    r[5].toString(), r[6].toString(), r[7].toString()});
    return out;
}

bool unlink(Db& db, const QString& school, qint64 linkId, const QString& actor) {
    Db::Transaction tx(db);
    const Row r = db.one("SELECT g.email, u.id FROM guardian_links l JOIN guardians g ON g.id = l.guardian_id "
                         "JOIN users u ON u.id = l.student_id WHERE l.id = ?1 AND u.school_id = ?2",
                         {linkId, school});
    if (r.isEmpty()) return false;
    db.run("DELETE FROM guardian_links WHERE id = ?1", {linkId});
    audit(db, actor, QStringLiteral("guardian unlinked"), r[0].toString() + QLatin1Char(' ') + r[1].toString());
    tx.commit();
    return true;
}

QList<ChildRecord> childRecords(Db& db, const QString& studentId, const QString& since, const QString& until,
                                bool names, int limit) {
    QList<ChildRecord> out;
    for (const Row& r :
         db.select("SELECT r.id, r.at, r.title_en, r.message, COALESCE(v.reason, ''), COALESCE(s.name_en, ''), "
                   "COALESCE(s.name_tc, ''), r.source, r.g0, r.g1, r.g2, r.g3, r.g4 FROM records r "
                   "LEFT JOIN users s ON s.id = r.awarded_by "
                   "LEFT JOIN award_reversals v ON v.reversal_record = r.id "
                   "WHERE r.user_id = ?1 AND r.source <> 'shop' AND (?2 = '' OR r.at >= ?2) AND (?3 = '' OR r.at < ?3) "
                   "ORDER BY r.at DESC, r.id DESC LIMIT ?4",
                   {studentId, since, until, limit})) {
        ChildRecord c;
        c.id = r[0].toLongLong();
        c.at = r[1].toString();
        c.title = r[2].toString();
        // A reversal's reason is the one its giver wrote; an award's, its message.
        c.reason = r[4].toString().isEmpty() ? r[3].toString() : r[4].toString();
        if (names) {
            c.giverEn = r[5].toString();
            c.giverTc = r[6].toString();
        }
        c.source = r[7].toString();
        c.gems = gemsAt(r, 8);
        out.append(c);
    }
    return out;
}

QList<ChildOrder> childOrders(Db& db, const QString& studentId, const QString& since, const QString& until, int limit) {
    QList<ChildOrder> out;
    for (const Row& r :
         db.select("SELECT p.id, p.at, pr.name, COALESCE(e.state, ''), COALESCE(e.at, ''), pr.price FROM purchases p "
                   "JOIN products pr ON pr.id = p.product_id LEFT JOIN order_events e ON e.purchase_id = p.id "
                   "WHERE p.user_id = ?1 AND (?2 = '' OR p.at >= ?2 OR e.at >= ?2) AND (?3 = '' OR p.at < ?3) "
                   "ORDER BY p.at DESC, p.id DESC LIMIT ?4",
                   {studentId, since, until, limit}))
        out.append(
            {r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toLongLong()});
    return out;
}

QList<Guardian> recapGuardians(Db& db, const QString& school) {
    QList<Guardian> out;
    for (const Row& r : db.select("SELECT id, email, pw_hash, language, made_at, recap FROM guardians "
                                  "WHERE school_id = ?1 AND recap <> 0 ORDER BY id",
                                  {school}))
        out.append(guardianFrom(r));
    return out;
}

bool recapSent(Db& db, qint64 guardianId, const QString& week) {
    return !db.one("SELECT 1 FROM guardian_recaps WHERE guardian_id = ?1 AND week = ?2", {guardianId, week}).isEmpty();
}

void markRecapSent(Db& db, qint64 guardianId, const QString& week) {
    db.run("INSERT INTO guardian_recaps (guardian_id, week, sent_at) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (guardian_id, week) DO NOTHING",
           {guardianId, week, nowText()});
}

QString unsubscribeSignature(Db& db, qint64 guardianId) {
    QByteArray fresh(32, '\0');
    for (char& c : fresh)
        c = char(QRandomGenerator::system()->bounded(256));
    db.run("INSERT INTO meta (key, value) VALUES ('unsubscribe_key', ?1) ON CONFLICT (key) DO NOTHING",
           {QString::fromLatin1(fresh.toHex())});
    const QByteArray key =
        db.one("SELECT value FROM meta WHERE key = 'unsubscribe_key'").value(0).toString().toLatin1();
    return QString::fromLatin1(QMessageAuthenticationCode::hash("unsubscribe:" + QByteArray::number(guardianId), key,
                                                                QCryptographicHash::Sha256)
                                   .toHex());
}

bool unsubscribe(Db& db, const QString& school, qint64 guardianId, const QString& signature) {
    const QByteArray want = unsubscribeSignature(db, guardianId).toLatin1(), given = signature.toLatin1();
    // Compared whole, whatever the first difference.
    if (want.size() != given.size()) return false;
    char diff = 0;
    for (qsizetype i = 0; i < want.size(); ++i)
        diff |= char(want[i] ^ given[i]);
    if (diff != 0) return false;
    return db.run("UPDATE guardians SET recap = 0 WHERE id = ?1 AND school_id = ?2", {guardianId, school}) == 1;
}

} // namespace store::family

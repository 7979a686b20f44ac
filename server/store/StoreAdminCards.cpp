#include "store/StoreAdmin.h"

#include "api/Protocol.h"
#include "store/Db.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace store {
namespace {
QString codeHash(const QString& code) {
    return QString::fromLatin1(
        QCryptographicHash::hash(code.trimmed().toUpper().toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newCode(Db& db, const QString& studentId, const QString& actor, const QString& action) {
    // 20 base32 letters: 100 random bits, read by a scanner or typed from the printed card.
    static const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString code;
    for (int i = 0; i < 20; ++i)
        code += QLatin1Char(kBase32[QRandomGenerator::system()->bounded(32)]);
    // The newest code of a student is the live one: this row voids every earlier card.
    db.run("INSERT INTO card_codes (code_hash, user_id, made_at, code) VALUES (?1, ?2, ?3, ?4)",
           {codeHash(code), studentId, nowText(), code});
    audit(db, actor, action, studentId);
    return code;
}

bool isStudent(Db& db, const QString& school, const QString& studentId) {
    return !db.one("SELECT 1 FROM users WHERE id = ?1 AND school_id = ?2 AND identity > 2", {studentId, school})
                .isEmpty();
}
} // namespace

QString issueCard(Db& db, const QString& school, const QString& studentId, const QString& actor) {
    Db::Transaction tx(db);
    if (!isStudent(db, school, studentId)) return {};
    const QString code = newCode(db, studentId, actor, QStringLiteral("card printed"));
    tx.commit();
    return code;
}

QString liveCard(Db& db, const QString& school, const QString& studentId, const QString& actor) {
    Db::Transaction tx(db);
    if (!isStudent(db, school, studentId)) return {};
    // Held, so two sheets shown at once make one first card, not two.
    lockUser(db, studentId);
    const Row live = db.one("SELECT code FROM card_codes WHERE user_id = ?1 ORDER BY id DESC LIMIT 1", {studentId});
    if (!live.isEmpty()) return live[0].toString();
    const QString code = newCode(db, studentId, actor, QStringLiteral("first card"));
    tx.commit();
    return code;
}

std::optional<QString> cardHolder(Db& db, const QString& code) {
    if (code.trimmed().size() != 20) return std::nullopt;
    const Row r = db.one("SELECT k.user_id FROM card_codes k WHERE k.code_hash = ?1 AND k.id = "
                         "(SELECT MAX(n.id) FROM card_codes n WHERE n.user_id = k.user_id)",
                         {codeHash(code)});
    if (r.isEmpty()) return std::nullopt;
    return r[0].toString();
}

} // namespace store

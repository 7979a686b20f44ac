#include "store/StoreRankings.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"

namespace store {

std::optional<RankingNames> rankingNamesFrom(const QString& text) {
    if (text == QLatin1String("full")) return RankingNames::Full;
    if (text == QLatin1String("initials")) return RankingNames::Initials;
    if (text == QLatin1String("own-class")) return RankingNames::OwnClass;
    return std::nullopt;
}

QString rankingNamesText(RankingNames names) {
    switch (names) {
    case RankingNames::Initials:
        return QStringLiteral("initials");
    case RankingNames::OwnClass:
        return QStringLiteral("own-class");
    case RankingNames::Full:
        break;
    }
    return QStringLiteral("full");
}

RankingRules rankingRules(Db& db) {
    RankingRules r;
    // An unreadable stored value falls back to the default, which is what every school had before.
    r.names = rankingNamesFrom(setting(db, QStringLiteral("rankings_names"), QStringLiteral("full")))
                  .value_or(RankingNames::Full);
    r.rows = int(
        std::clamp<qint64>(setting(db, QStringLiteral("rankings_rows"), QStringLiteral("0")).toLongLong(), 0, 1000000));
    return r;
}

QList<User> rankedStudents(Db& db, const QString& school, const QString& grade, const QString& classCode,
                           const QString& askerId) {
    QList<User> out;
    const QByteArray sql = QByteArray("SELECT ") + kUserRowFields +
                           " FROM users u LEFT JOIN classes c ON c.code = u.class_code "
                           "WHERE u.school_id = ?1 AND u.identity > 2 AND u.disabled = 0 "
                           "AND (u.off_rankings = 0 OR u.id = ?4) "
                           "AND (?2 = '' OR c.grade_id = ?2) AND (?3 = '' OR u.class_code = ?3)";
    for (const Row& r : db.select(sql.constData(), {school, grade, classCode, askerId}))
        out.append(userFromRow(r, 0));
    return out;
}

std::optional<QString> setOnRankings(Db& db, const QString& school, const QString& login, bool on,
                                     const QString& actor) {
    Db::Transaction tx(db);
    const Row u =
        db.one("SELECT id FROM users WHERE school_id = ?1 AND user_name = ?2 AND identity > 2", {school, login});
    if (u.isEmpty()) return QStringLiteral("there is no student %1").arg(login);
    db.run("UPDATE users SET off_rankings = ?2 WHERE id = ?1", {u[0], on ? 0 : 1});
    audit(db, actor, QStringLiteral("rankings"), login + (on ? QStringLiteral(" on") : QStringLiteral(" off")));
    tx.commit();
    return std::nullopt;
}

bool isOnRankings(Db& db, const QString& school, const QString& userId) {
    return !db.one("SELECT 1 FROM users WHERE school_id = ?1 AND id = ?2 AND off_rankings = 0", {school, userId})
                .isEmpty();
}

} // namespace store

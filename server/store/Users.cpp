#include "store/Users.h"

#include "http/Limits.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

#include <stdexcept>

namespace {
constexpr int kUserRowColumns = 19;
#define SG_USER_FIELDS                                                                                                 \
    "u.id, u.school_id, u.user_name, u.name_en, u.name_tc, u.position_en, u.class_code, "                              \
    "COALESCE(c.name, ''), u.class_num, u.gender, u.head, u.face, u.background, u.identity, "                          \
    "u.g0, u.g1, u.g2, u.g3, u.g4"
const char* kUserColumns = "SELECT " SG_USER_FIELDS " FROM users u LEFT JOIN classes c ON c.code = u.class_code ";

User fromRow(const Row& row, int first = 0) {
    if (row.size() < first + kUserRowColumns) throw std::logic_error("a user row is too short");
    const Row r = first ? row.mid(first) : row;
    User u;
    u.id = r[0].toString();
    u.school = r[1].toString();
    u.userName = r[2].toString();
    u.nameEn = r[3].toString();
    u.nameTc = r[4].toString();
    u.position = r[5].toString();
    u.classCode = r[6].toString();
    u.className = r[7].toString();
    u.classNum = r[8].toString();
    u.gender = r[9].toString();
    u.head = r[10].toString();
    u.face = r[11].toString();
    u.background = r[12].toString();
    u.identity = r[13].toInt();
    for (int i = 0; i < 5; ++i)
        u.gems[std::size_t(i)] = r[14 + i].toLongLong();
    return u;
}

std::optional<User> query(Db& db, const QString& where, const QVariantList& args) {
    const QByteArray sql = QByteArray(kUserColumns) + where.toUtf8();
    const Row r = db.one(sql.constData(), args);
    if (r.isEmpty()) return std::nullopt;
    return fromRow(r);
}
} // namespace

const char* const kUserRowFields = SG_USER_FIELDS;

User userFromRow(const Row& r, int first) {
    return fromRow(r, first);
}

std::optional<User> findUser(Db& db, const QString& school, const QString& id) {
    if (id.isEmpty() || school.isEmpty()) return std::nullopt;
    return query(db, QStringLiteral("WHERE u.school_id = ?1 AND u.id = ?2"), {school, id});
}

std::optional<User> findUserByName(Db& db, const QString& school, const QString& userName) {
    if (userName.isEmpty() || school.isEmpty()) return std::nullopt;
    return query(db, QStringLiteral("WHERE u.school_id = ?1 AND u.user_name = ?2"), {school, userName});
}

std::optional<User> findStudentByCode(Db& db, const QString& school, const QString& code) {
    const QString c = code.trimmed();
    std::optional<User> u;
    if (const auto holder = store::cardHolder(db, c)) u = findUser(db, school, *holder);
    // A school that hands out cards may turn the user id and the account name off as codes.
    if (!u && store::setting(db, QStringLiteral("id_codes"), QStringLiteral("on")) != QLatin1String("off")) {
        u = findUser(db, school, c);
        if (!u) u = findUserByName(db, school, c);
    }
    if (u && (!u->isStudent() || store::isDisabled(db, school, u->id))) return std::nullopt;
    return u;
}

namespace {
std::variant<User, Reply> checkedUser(std::optional<User> u, const QString& id, Role role) {
    if (!u) return fail(QStringLiteral("Unknown user")).as(id);
    if ((role == Role::Student && !u->isStudent()) || (role == Role::Staff && u->isStudent()))
        return fail(QStringLiteral("This account may not do this")).as(id);
    return *u;
}
} // namespace

std::variant<User, Reply> requireUser(Ctx& c, const Fields& f, const char* field, Role role) {
    const QString id = f.text(field);
    auto u = findUser(c.db, f.text("school_id"), id);
    return checkedUser(std::move(u), id, role);
}

std::variant<User, Reply> requireUserToRead(Ctx& c, const Fields& f, const char* field, Role role) {
    const QString id = f.text(field);
    const QString school = f.text("school_id");
    const User* known = c.session ? c.session->user.get() : nullptr;
    if (known && !id.isEmpty() && known->id == id && known->school == school) return checkedUser(*known, id, role);
    return checkedUser(findUser(c.db, school, id), id, role);
}

QList<GemKind> gemKinds(Db& db, const QString& school) {
    QList<GemKind> out;
    for (const Row& r :
         db.select("SELECT name_en, name_tc, info FROM gem_kinds WHERE school_id = ?1 ORDER BY idx", {school}))
        out.append(GemKind{r[0].toString(), r[1].toString(), r[2].toString()});
    return out;
}

std::optional<Gems> parseAllocation(const QString& text, QChar open, QChar close) {
    const QString t = text.trimmed();
    if (t.size() < 2 || t.front() != open || t.back() != close) return std::nullopt;
    const QStringList parts = t.mid(1, t.size() - 2).split(QLatin1Char(','));
    if (parts.size() != 5) return std::nullopt;
    Gems g{};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        g[std::size_t(i)] = parts[i].trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
    }
    return g;
}

QJsonArray gemsJson(const Gems& g) {
    QJsonArray a;
    for (qint64 n : g)
        a.append(double(n));
    return a;
}

void lockUser(Db& db, const QString& userId) {
    // An embedded store's transaction holds the whole store from its start.
    if (db.kind() == Db::Kind::Sqlite) return;
    db.run("UPDATE users SET g0 = g0 WHERE id = ?1", {userId});
}

void lockUsers(Db& db, QStringList userIds) {
    userIds.sort();
    userIds.removeDuplicates();
    for (const QString& id : userIds)
        lockUser(db, id);
}

qint64 awardGemsAt(Db& db, const QString& at, const QString& studentId, const Gems& g, const QString& title,
                   const QString& message, const QString& source, const QVariant& taskId, const QVariant& level,
                   const QVariant& awardedBy) {
    // The last guard for every path that awards: a balance never wraps or leaves its range.
    const Row bal = db.one("SELECT g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {studentId});
    for (int i = 0; i < 5 && i < bal.size(); ++i)
        if (!limits::balanceAfter(bal[i].toLongLong(), g[std::size_t(i)]))
            throw std::range_error("a gem balance would leave its allowed range");
    // The read above may be stale by now when another process wrote the row: the update itself
    // checks the range again, on the row as it is.
    const int changed =
        db.run("UPDATE users SET g0 = g0 + ?2, g1 = g1 + ?3, g2 = g2 + ?4, g3 = g3 + ?5, g4 = g4 + ?6 WHERE id = ?1 "
               "AND g0 + ?2 BETWEEN 0 AND ?7 AND g1 + ?3 BETWEEN 0 AND ?7 AND g2 + ?4 BETWEEN 0 AND ?7 "
               "AND g3 + ?5 BETWEEN 0 AND ?7 AND g4 + ?6 BETWEEN 0 AND ?7",
               {studentId, g[0], g[1], g[2], g[3], g[4], limits::kMaxBalancePerKind});
    if (changed != 1 && !bal.isEmpty()) throw std::range_error("a gem balance would leave its allowed range");
    // The record keeps the student's class as it is now: reports of this year stay with this
    // year's classes after the year end moves everyone up.
    const qint64 id = db.insert(
        "INSERT INTO records (user_id, title_en, at, g0, g1, g2, g3, g4, message, task_id, level, awarded_by, "
        "source, class_at_award) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
        "(SELECT class_code FROM users WHERE id = ?1))",
        {studentId, title, at, g[0], g[1], g[2], g[3], g[4], message, taskId, level, awardedBy, source});
    // Every award, purchase, refund and reversal in the audit trail too; seeded history is not news.
    if (source != QLatin1String("seed"))
        store::audit(db,
                     awardedBy.toString().isEmpty() ? (source == QLatin1String("shop") ? studentId : QString())
                                                    : awardedBy.toString(),
                     source == QLatin1String("shop") ? QStringLiteral("purchase") : source,
                     QStringLiteral("record %1 for %2: %3 [%4,%5,%6,%7,%8]")
                         .arg(id)
                         .arg(studentId, title)
                         .arg(g[0])
                         .arg(g[1])
                         .arg(g[2])
                         .arg(g[3])
                         .arg(g[4]));
    return id;
}

qint64 awardGems(Db& db, const QString& studentId, const Gems& g, const QString& title, const QString& message,
                 const QString& source, const QVariant& taskId, const QVariant& level, const QVariant& awardedBy) {
    return awardGemsAt(db, nowText(), studentId, g, title, message, source, taskId, level, awardedBy);
}

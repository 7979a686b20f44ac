#include "store/StoreAdminOffice.h"

#include "store/Db.h"

#include <limits>

namespace store {

namespace {
// The text taken literally by LIKE ... ESCAPE '\'.
QString likeLiteral(QString t) {
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return t;
}

// The bound of a page's ids: below the last one shown, or every id. Always a bound, so the
// store seeks to it through the key instead of reading down from the newest.
qint64 below(qint64 before) {
    return before > 0 ? before : std::numeric_limits<qint64>::max();
}
} // namespace

QString likePattern(const QString& text) {
    return QLatin1Char('%') + likeLiteral(text.trimmed().toLower()) + QLatin1Char('%');
}

DayGlance dayAtAGlance(Db& db, const QString& school, const QString& today, const QString& giverId, qint64 lowStockAt,
                       qint64 since) {
    DayGlance g;
    g.waitingOrders = db.one("SELECT COUNT(*) FROM purchases b JOIN users u ON u.id = b.user_id "
                             "WHERE u.school_id = ?1 AND NOT EXISTS "
                             "(SELECT 1 FROM order_events e WHERE e.purchase_id = b.id)",
                             {school})
                          .value(0)
                          .toLongLong();
    // The awards page's own rule of what an award is.
    g.awardsToday =
        db.one("SELECT COUNT(*) FROM records r JOIN users u ON u.id = r.user_id "
               "WHERE u.school_id = ?1 AND r.at >= ?2 AND r.at < ?2 || 'z' AND (?3 = '' OR r.awarded_by = ?3) "
               "AND r.source NOT IN ('shop', 'refund', 'reversal', 'yearend') "
               "AND NOT EXISTS (SELECT 1 FROM award_reversals v WHERE v.record_id = r.id)",
               {school, today, giverId})
            .value(0)
            .toLongLong();
    for (const Row& r : db.select("SELECT name, stock FROM products WHERE school_id = ?1 AND stock <= ?2 "
                                  "ORDER BY stock, name LIMIT 20",
                                  {school, lowStockAt}))
        g.lowStock.append({r[0].toString(), r[1].toLongLong()});
    // Account keys are the school, a line break and the name tried.
    const QString prefix = school + QLatin1Char('\n');
    for (const Row& r : db.select("SELECT key, COUNT(*), MAX(at) FROM login_failures WHERE at > ?1 "
                                  "AND SUBSTR(key, 1, ?3) = ?2 GROUP BY key ORDER BY COUNT(*) DESC, MAX(at) DESC "
                                  "LIMIT 10",
                                  {since, prefix, int(prefix.size())}))
        g.refusals.append({r[0].toString().mid(prefix.size()), r[1].toLongLong(), r[2].toLongLong()});
    return g;
}

QList<AccountRow> accountsList(Db& db, const QString& school, const AccountQuery& q) {
    QList<AccountRow> out;
    const QString like = likePattern(q.text);
    for (const Row& r :
         db.select("SELECT u.user_name, u.name_en, u.name_tc, u.identity, u.is_admin, COALESCE(c.name, ''), "
                   "u.class_num, u.disabled FROM users u LEFT JOIN classes c ON c.code = u.class_code "
                   "WHERE u.school_id = ?1 AND u.user_name > ?2 AND (?3 = '' OR c.name = ?3) "
                   "AND (?4 = '%%' OR LOWER(u.user_name) LIKE ?4 ESCAPE '\\' OR LOWER(u.name_en) LIKE ?4 ESCAPE '\\' "
                   "OR u.name_tc LIKE ?4 ESCAPE '\\') ORDER BY u.user_name LIMIT ?5",
                   {school, q.after, q.className, like, q.limit + 1})) {
        AccountRow a;
        a.login = r[0].toString();
        a.nameEn = r[1].toString();
        a.nameTc = r[2].toString();
        a.role = r[3].toInt() > 2   ? QStringLiteral("student")
                 : r[4].toInt() > 0 ? QStringLiteral("admin")
                                    : QStringLiteral("staff");
        a.className = r[5].toString();
        a.classNo = r[6].toString();
        a.disabled = r[7].toInt() != 0;
        out.append(a);
    }
    return out;
}

QList<AwardLine> awardLines(Db& db, const QString& school, const AwardQuery& q) {
    QList<AwardLine> out;
    // Records first, newest id down (CROSS JOIN keeps SQLite from sorting the school's every award
    // for each page), a page ending once it has its rows. A student or a giver asked for is a plain
    // condition, not an "or empty" one, so the index on (user_id, id) or (awarded_by, id) leads.
    const QByteArray sql =
        QByteArray(
            "SELECT r.id, r.at, u.user_name, u.name_en, COALESCE(c.name, ''), u.class_num, "
            "COALESCE(s.name_en, r.awarded_by, ''), r.source, r.title_en, r.g0, r.g1, r.g2, r.g3, r.g4, v.reason, "
            "v.id IS NOT NULL FROM records r CROSS JOIN users u LEFT JOIN classes c ON c.code = u.class_code "
            "LEFT JOIN users s ON s.id = r.awarded_by LEFT JOIN award_reversals v ON v.record_id = r.id "
            "WHERE u.id = r.user_id AND u.school_id = ?1 "
            "AND r.source NOT IN ('shop', 'refund', 'reversal', 'yearend') AND r.id < ?2 AND ") +
        (q.studentLogin.isEmpty() ? "?3 = ''"
                                  : "r.user_id = (SELECT id FROM users WHERE school_id = ?1 AND user_name = ?3)") +
        " AND (?4 = '' OR c.name = ?4) AND " + (q.giverId.isEmpty() ? "?5 = ''" : "r.awarded_by = ?5") +
        " AND (?6 = '' OR r.source = ?6) AND (?7 = '' OR r.at >= ?7) AND (?8 = '' OR r.at < ?8 || 'z') "
        "ORDER BY r.id DESC LIMIT ?9";
    const QList<Row> rows = db.select(sql.constData(), {school, below(q.before), q.studentLogin, q.className, q.giverId,
                                                        q.source, q.from, q.to, q.limit + 1});
    for (const Row& r : rows) {
        AwardLine a;
        a.id = r[0].toLongLong();
        a.at = r[1].toString();
        a.studentLogin = r[2].toString();
        a.studentName = r[3].toString();
        a.className = r[4].toString();
        a.classNo = r[5].toString();
        a.giverName = r[6].toString();
        a.source = r[7].toString();
        a.title = r[8].toString();
        for (int i = 0; i < 5; ++i)
            a.gems[std::size_t(i)] = r[9 + i].toLongLong();
        a.reversalReason = r[14].toString();
        a.reversed = r[15].toBool();
        out.append(a);
    }
    return out;
}

QList<OrderLine> orderHistory(Db& db, const QString& school, const OrderQuery& q) {
    QList<OrderLine> out;
    for (const Row& r : db.select(
             "SELECT b.id, b.at, u.user_name, u.name_en, COALESCE(c.name, ''), u.class_num, p.name, e.state, e.at, "
             "COALESCE(s.name_en, e.by_user) FROM purchases b JOIN order_events e ON e.purchase_id = b.id "
             "JOIN users u ON u.id = b.user_id JOIN products p ON p.id = b.product_id "
             "LEFT JOIN classes c ON c.code = u.class_code LEFT JOIN users s ON s.id = e.by_user "
             "WHERE u.school_id = ?1 AND b.id < ?2 AND (?3 = '' OR c.name = ?3) "
             "AND (?4 = 0 OR b.product_id = ?4) ORDER BY b.id DESC LIMIT ?5",
             {school, below(q.before), q.className, q.productId, q.limit + 1}))
        out.append(OrderLine{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                             r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString(), r[9].toString()});
    return out;
}

QList<Order> waitingOrders(Db& db, const QString& school, const WaitingQuery& q) {
    QList<Order> out;
    // The page goes on after the last order shown by its place in the queue, whatever became of
    // it since; no page reads or sorts more than the waiting orders themselves.
    const QList<Row> rows = db.select(
        "SELECT b.id, b.at, u.id, u.user_name, u.name_en, COALESCE(c.name, ''), u.class_num, p.name, b.alloc "
        "FROM purchases b JOIN users u ON u.id = b.user_id JOIN products p ON p.id = b.product_id "
        "LEFT JOIN classes c ON c.code = u.class_code "
        "WHERE u.school_id = ?1 AND NOT EXISTS (SELECT 1 FROM order_events e WHERE e.purchase_id = b.id) "
        "AND (?2 = '' OR c.name = ?2) AND (?3 = 0 OR b.product_id = ?3) AND (?4 = '' OR b.at >= ?4) "
        "AND (?5 = '' OR b.at < ?5 || 'z') AND (?6 = 0 OR (COALESCE(c.name, ''), u.class_num, b.at, b.id) > "
        "(SELECT COALESCE(c2.name, ''), u2.class_num, b2.at, b2.id FROM purchases b2 "
        "JOIN users u2 ON u2.id = b2.user_id LEFT JOIN classes c2 ON c2.code = u2.class_code WHERE b2.id = ?6)) "
        "ORDER BY COALESCE(c.name, ''), u.class_num, b.at, b.id LIMIT ?7",
        {school, q.className, q.productId, q.from, q.to, q.after, q.limit + 1});
    for (const Row& r : rows)
        out.append(Order{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                         r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString(), QString(), QString()});
    return out;
}

QStringList classNamesInUse(Db& db, const QString& school) {
    QStringList out;
    for (const Row& r : db.select("SELECT DISTINCT c.name FROM users u JOIN classes c ON c.code = u.class_code "
                                  "WHERE u.school_id = ?1 AND c.name <> ''",
                                  {school}))
        out.append(r[0].toString());
    return out;
}

QList<QPair<QString, QString>> staffInRosterOrder(Db& db, const QString& school) {
    QList<QPair<QString, QString>> out;
    for (const Row& r : db.select("SELECT u.user_name, u.name_en FROM users u LEFT JOIN classes c ON c.code = "
                                  "u.class_code WHERE u.school_id = ?1 AND u.identity <= 2 "
                                  "ORDER BY COALESCE(c.name, ''), u.class_num, u.user_name",
                                  {school}))
        out.append({r[0].toString(), r[1].toString()});
    return out;
}

QList<AuditLine> auditLines(Db& db, const AuditQuery& q) {
    QList<AuditLine> out;
    // A user id stands alone, ends the detail, or comes before ":" or ",".
    const QString id = q.aboutId;
    // One actor asked for is a plain condition, so the index on (actor, id) leads.
    const QByteArray sql =
        QByteArray("SELECT id, at, actor, action, detail FROM audit WHERE id < ?1 AND (?2 = '' OR action = ?2) AND ") +
        (q.actorId.isEmpty() ? "?3 = ''" : "actor = ?3") +
        " AND (?4 = '%%' OR LOWER(detail) LIKE ?4 ESCAPE '\\') "
        "AND (?5 = '' OR detail = ?5 OR detail LIKE ?6 OR detail LIKE ?7 OR detail LIKE ?8 OR detail LIKE ?9 "
        "OR (?11 <> '' AND (detail = ?11 OR detail LIKE ?12 ESCAPE '\\'))) ORDER BY id DESC LIMIT ?10";
    for (const Row& r :
         db.select(sql.constData(), {below(q.before), q.action, q.actorId, likePattern(q.text), id,
                                     QStringLiteral("% %1").arg(id), QStringLiteral("% %1:%").arg(id),
                                     QStringLiteral("% %1,%").arg(id), QStringLiteral("% %1 %").arg(id), q.limit + 1,
                                     q.aboutLogin, likeLiteral(q.aboutLogin) + QStringLiteral(" %")}))
        out.append(AuditLine{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()});
    return out;
}

QStringList auditActions(Db& db) {
    QStringList out;
    for (const Row& r : db.select("SELECT DISTINCT action FROM audit ORDER BY action"))
        out.append(r[0].toString());
    return out;
}

QHash<QString, Named> usersByIds(Db& db, const QString& school, const QStringList& ids) {
    QHash<QString, Named> out;
    for (const QString& id : ids) {
        if (out.contains(id)) continue;
        const Row r =
            db.one("SELECT user_name, name_en, name_tc FROM users WHERE id = ?1 AND school_id = ?2", {id, school});
        if (!r.isEmpty()) out.insert(id, Named{r[0].toString(), r[1].toString(), r[2].toString()});
    }
    return out;
}

} // namespace store

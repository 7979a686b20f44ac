#include "store/StoreAdminOffice.h"

#include "store/Db.h"

namespace store {

QString likePattern(const QString& text) {
    QString t = text.trimmed().toLower();
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

DayGlance dayAtAGlance(Db& db, const QString& school, const QString& today, qint64 lowStockAt, qint64 since) {
    DayGlance g;
    g.waitingOrders = db.one("SELECT COUNT(*) FROM purchases b JOIN users u ON u.id = b.user_id "
                             "WHERE u.school_id = ?1 AND NOT EXISTS "
                             "(SELECT 1 FROM order_events e WHERE e.purchase_id = b.id)",
                             {school})
                          .value(0)
                          .toLongLong();
    // The awards page's own rule of what an award is.
    g.awardsToday = db.one("SELECT COUNT(*) FROM records r JOIN users u ON u.id = r.user_id "
                           "WHERE u.school_id = ?1 AND r.at >= ?2 AND r.at < ?2 || 'z' "
                           "AND r.source NOT IN ('shop', 'refund', 'reversal', 'yearend') "
                           "AND NOT EXISTS (SELECT 1 FROM award_reversals v WHERE v.record_id = r.id)",
                           {school, today})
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

} // namespace store

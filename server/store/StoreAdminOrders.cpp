#include "store/StoreAdmin.h"
#include "texts/Texts.h"

#include "api/Protocol.h"
#include "store/Db.h"

#include <stdexcept>

namespace store {

QList<Order> orders(Db& db, const QString& school, const QString& state, const QString& className, const QString& from,
                    const QString& to) {
    QList<Order> out;
    const QList<Row> rows = db.select(
        "SELECT b.id, b.at, u.id, u.user_name, u.name_en, COALESCE(c.name, ''), u.class_num, p.name, b.alloc, "
        "COALESCE(e.state, ''), COALESCE(e.at, '') FROM purchases b JOIN users u ON u.id = b.user_id "
        "JOIN products p ON p.id = b.product_id LEFT JOIN classes c ON c.code = u.class_code "
        "LEFT JOIN order_events e ON e.purchase_id = b.id "
        "WHERE u.school_id = ?1 AND COALESCE(e.state, '') = ?2 AND (?3 = '' OR c.name = ?3) "
        "AND (?4 = '' OR b.at >= ?4) AND (?5 = '' OR b.at < ?5 || 'z') "
        "ORDER BY COALESCE(c.name, ''), u.class_num, b.at, b.id",
        {school, state, className, from, to});
    for (const Row& r : rows)
        out.append(Order{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                         r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString(), r[9].toString(),
                         r[10].toString()});
    return out;
}

namespace {
// The order's row with its buyer's held, or why it cannot change.
std::optional<QString> openOrder(Db& db, const QString& school, qint64 purchaseId, Row& order) {
    order = db.one("SELECT b.id, b.user_id, b.product_id, b.alloc, p.name FROM purchases b "
                   "JOIN users u ON u.id = b.user_id JOIN products p ON p.id = b.product_id "
                   "WHERE b.id = ?1 AND u.school_id = ?2",
                   {purchaseId, school});
    if (order.isEmpty()) return texts::both("store.no_order", {purchaseId});
    lockUser(db, order[1].toString());
    const Row done = db.one("SELECT state FROM order_events WHERE purchase_id = ?1", {purchaseId});
    if (!done.isEmpty())
        return done[0].toString() == QLatin1String("handed") ? QStringLiteral("This order was handed over already")
                                                             : QStringLiteral("This order was cancelled already");
    return std::nullopt;
}
} // namespace

std::optional<QString> handOver(Db& db, const QString& school, qint64 purchaseId, const QString& staffId) {
    Db::Transaction tx(db);
    Row o;
    if (auto why = openOrder(db, school, purchaseId, o)) return why;
    db.run("INSERT INTO order_events (purchase_id, state, at, by_user) VALUES (?1, 'handed', ?2, ?3)",
           {purchaseId, nowText(), staffId});
    audit(db, staffId, QStringLiteral("order handed over"),
          QStringLiteral("order %1 (%2) to %3").arg(purchaseId).arg(o[4].toString(), o[1].toString()));
    tx.commit();
    return std::nullopt;
}

std::optional<QString> cancelOrder(Db& db, const QString& school, qint64 purchaseId, const QString& staffId) {
    Db::Transaction tx(db);
    Row o;
    if (auto why = openOrder(db, school, purchaseId, o)) return why;
    const auto alloc = parseAllocation(o[3].toString(), QLatin1Char('{'), QLatin1Char('}'));
    if (!alloc) return texts::both("store.order_gems_unreadable");
    const qint64 refund = awardGems(db, o[1].toString(), *alloc, QStringLiteral("Refunded: ") + o[4].toString(),
                                    QStringLiteral("Order cancelled"), QStringLiteral("refund"), {}, {}, staffId);
    db.run("UPDATE products SET stock = stock + 1 WHERE id = ?1", {o[2]});
    db.run("INSERT INTO order_events (purchase_id, state, at, by_user, refund_record) VALUES (?1, 'cancelled', ?2, ?3, "
           "?4)",
           {purchaseId, nowText(), staffId, refund});
    audit(db, staffId, QStringLiteral("order cancelled"),
          QStringLiteral("order %1 (%2) of %3, gems returned").arg(purchaseId).arg(o[4].toString(), o[1].toString()));
    tx.commit();
    return std::nullopt;
}

} // namespace store

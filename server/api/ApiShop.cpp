// Product types, the product list and the purchase.
#include "api/Api.h"
#include "store/Db.h"
#include "http/Limits.h"
#include "store/Users.h"

#include "Refusals.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {
// The shop's own category and the "all" option of either language mean every type.
bool allTypes(const QString& t) {
    return t.isEmpty() || t == QLatin1String("coupon") || t == QLatin1String("All") || t == QStringLiteral("全部");
}

Reply refuse(const QString& reasonEn, const QString& reasonTc, const QString& user) {
    return failWith(reasonEn, QJsonObject{{"reason_en", reasonEn}, {"reason_tc", reasonTc}}).as(user);
}
} // namespace

Reply api::productTypes(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    QJsonArray types;
    for (const Row& r : c.db.select("SELECT name FROM product_types WHERE school_id = ?1 ORDER BY ord", {u.school}))
        types.append(r[0].toString());
    // An empty shop is no fault: a refusal would say "try again" and hold back the list request
    // that reports "No Items Available".
    if (types.isEmpty()) return okWith({}).as(u.id);
    return ok(QJsonObject{{"product_type", types}}).as(u.id);
}

Reply api::shopList(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const QString type = f.text("type");
    const QList<Row> rows = c.db.select(
        "SELECT p.id, p.name, p.path, p.price, p.stock, "
        "p.once <> 0 AND EXISTS (SELECT 1 FROM purchases b WHERE b.product_id = p.id AND b.user_id = ?2 "
        "AND NOT EXISTS (SELECT 1 FROM order_events e WHERE e.purchase_id = b.id AND e.state = 'cancelled')) "
        "FROM products p JOIN product_types t ON t.id = p.type_id "
        "WHERE p.school_id = ?1 AND (?3 = 1 OR t.name = ?4 OR t.name_tc = ?4) ORDER BY t.ord, p.id",
        {u.school, u.id, allTypes(type) ? 1 : 0, type});
    if (rows.isEmpty()) return fail(QStringLiteral("No Items Available")).as(u.id);
    QJsonArray list;
    for (const Row& r : rows) {
        const qint64 stock = r[4].toLongLong();
        const QString status = r[5].toLongLong() ? QStringLiteral("bought")
                               : stock <= 0      ? QStringLiteral("sold_out")
                                                 : QStringLiteral("available");
        list.append(QJsonObject{{"product_id", r[0].toString()},
                                {"name", r[1].toString()},
                                {"product_path", r[2].toString()},
                                {"gem_price", QJsonArray{r[3].toLongLong(), 0, 0, 0, 0}},
                                {"stock", stock},
                                {"status", status}});
    }
    return ok(QJsonObject{{"product", list}}).as(u.id);
}

namespace {
// One purchase, inside the caller's transaction, which holds the buyer's row; every refusal
// returns before anything changes.
Reply buyOnce(Ctx& c, const Fields& f, const User& u) {
    const auto alloc = parseAllocation(f.text("gem_num"), QLatin1Char('{'), QLatin1Char('}'));
    if (!alloc) return refuse(QStringLiteral("The star allocation is not readable"), QStringLiteral("無法讀取寶石分配"), u.id);
    for (qint64 n : *alloc)
        if (n < 0) return refuse(QStringLiteral("Allocated stars cannot be negative"), QStringLiteral("分配的寶石不可為負數"), u.id);
    if (!limits::allocationInRange(*alloc))
        return refuse(QStringLiteral("Too many stars of one kind"), QStringLiteral("單一類寶石數量過多"), u.id);

    const Row p = c.db.one("SELECT id, name, price, stock, once FROM products WHERE id = ?1 AND school_id = ?2",
                           {f.text("product_id"), u.school});
    if (p.isEmpty()) return refuse(QStringLiteral("No such product"), QStringLiteral("沒有此商品"), u.id);
    const QString name = p[1].toString();
    const qint64 price = p[2].toLongLong();
    // Stock and the once-only rule are read now, so a product bought out since the list was
    // shown is refused here. The stock read is only a first look: the conditional update below
    // is what keeps buyers in other processes from taking the last item twice.
    if (p[3].toLongLong() <= 0) return refuse(QStringLiteral("This product is sold out"), QStringLiteral("此商品已售罄"), u.id);
    if (p[4].toLongLong() &&
        !c.db.one("SELECT 1 FROM purchases b WHERE b.product_id = ?1 AND b.user_id = ?2 AND NOT EXISTS "
                  "(SELECT 1 FROM order_events e WHERE e.purchase_id = b.id AND e.state = 'cancelled')",
                  {p[0], u.id})
             .isEmpty())
        return refuse(QStringLiteral("You have already redeemed this product"), QStringLiteral("你已換領此商品"), u.id);
    // The sum never passes price + 1, so no allocation can overflow it. The purchase does not
    // say which price the student saw, but the app only sends an allocation that adds up to the
    // price it showed: one that does not add up to the price now means the price has changed.
    qint64 sum = 0;
    bool adds = true;
    for (qint64 n : *alloc) {
        if (n > price - sum) {
            adds = false;
            break;
        }
        sum += n;
    }
    if (!adds || sum != price)
        return refuse(QString::fromLatin1(kReasonPriceChanged), QStringLiteral("此商品的價格已更改"), u.id);
    const Row bal = c.db.one("SELECT g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {u.id});
    for (int i = 0; i < 5; ++i)
        if (bal[i].toLongLong() < (*alloc)[std::size_t(i)])
            return refuse(QStringLiteral("Not enough stars of this kind"), QStringLiteral("此類寶石不足"), u.id);

    // The first change: when another buyer took the last item since the read above, nothing
    // has changed yet.
    if (c.db.run("UPDATE products SET stock = stock - 1 WHERE id = ?1 AND stock >= 1", {p[0]}) != 1)
        return refuse(QStringLiteral("This product is sold out"), QStringLiteral("此商品已售罄"), u.id);
    Gems minus{};
    for (int i = 0; i < 5; ++i) minus[std::size_t(i)] = -(*alloc)[std::size_t(i)];
    awardGems(c.db, u.id, minus, QStringLiteral("Redeemed: ") + name, QStringLiteral("Shop purchase"),
              QStringLiteral("shop"));
    c.db.run("INSERT INTO purchases (product_id, user_id, alloc, at) VALUES (?1, ?2, ?3, ?4)",
             {p[0], u.id, f.text("gem_num"), nowText()});
    return ok(QJsonObject{{"message", QStringLiteral("成功換領 ") + name},
                          {"message_en", QStringLiteral("You have redeemed ") + name}})
        .as(u.id);
}

constexpr int kMaxKeyLength = 128;
// What a kept key stands for is bounded too: no allocation of five counts, nor a product id,
// is longer than these.
constexpr qsizetype kMaxAllocationChars = 200;
constexpr qsizetype kMaxProductIdChars = 32;
// A key guards against sending a purchase twice after a lost answer; a day covers any retry.
constexpr qint64 kKeyLifetimeSeconds = 24 * 3600;

bool keyReadable(const QString& key) {
    if (key.size() > kMaxKeyLength) return false;
    for (QChar ch : key)
        if (ch.unicode() < 0x21 || ch.unicode() > 0x7e) return false;
    return true;
}
} // namespace

Reply api::buyItem(Ctx& c, const Fields& f) {
    auto who = requireUser(c, f, "user_id", Role::Student);
    if (std::holds_alternative<Reply>(who))
        return refuse(QStringLiteral("Only a student can redeem products"), QStringLiteral("只有學生可以換領"),
                      f.text("user_id"));
    const User& u = std::get<User>(who);
    const QString key = c.idempotencyKey.trimmed();
    if (!keyReadable(key))
        return refuse(QStringLiteral("The purchase key is not readable"), QStringLiteral("無法讀取購買編號"), u.id);
    if (f.text("gem_num").size() > kMaxAllocationChars)
        return refuse(QStringLiteral("The star allocation is not readable"), QStringLiteral("無法讀取寶石分配"), u.id);
    if (f.text("product_id").size() > kMaxProductIdChars)
        return refuse(QStringLiteral("No such product"), QStringLiteral("沒有此商品"), u.id);
    // What the key stands for: the same key with another product or allocation is refused.
    const QString request = f.text("product_id") + QLatin1Char('|') + f.text("gem_num");

    Db::Transaction tx(c.db);
    // One purchase of a buyer at a time in every process: the key, the once-only rule and the
    // balance read below stay true until commit. The key is also unique in its table.
    lockUser(c.db, u.id);
    if (!key.isEmpty()) {
        const Row seen = c.db.one("SELECT request, answer, outcome FROM purchase_keys WHERE user_id = ?1 AND key = ?2",
                                  {u.id, key});
        if (!seen.isEmpty()) {
            if (seen[0].toString() != request)
                return refuse(QStringLiteral("This purchase key belongs to another purchase"),
                              QStringLiteral("此購買編號屬於另一項購買"), u.id);
            Reply again{QJsonDocument::fromJson(seen[1].toString().toUtf8()).object(), u.id,
                        QStringLiteral("repeated: ") + seen[2].toString()};
            return again;
        }
    }
    const Reply r = buyOnce(c, f, u);
    if (!key.isEmpty())
        c.db.run("INSERT INTO purchase_keys (user_id, key, request, answer, outcome, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                 {u.id, key, request, QString::fromUtf8(QJsonDocument(r.body).toJson(QJsonDocument::Compact)),
                  r.outcome, nowText()});
    tx.commit();
    // Apart from the purchase's own transaction, so it never waits on another buyer's rows.
    if (!key.isEmpty())
        c.db.run("DELETE FROM purchase_keys WHERE at < ?1",
                 {QDateTime::currentDateTime().addSecs(-kKeyLifetimeSeconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return r;
}

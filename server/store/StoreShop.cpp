#include "store/StoreShop.h"

#include "store/Db.h"

// A purchase b not cancelled since: a cancelled order gives a once-only product back.
#define SG_HELD_PURCHASE                                                                                               \
    "NOT EXISTS (SELECT 1 FROM order_events e WHERE e.purchase_id = b.id AND e.state = 'cancelled')"

QStringList store::productTypes(Db& db, const QString& school) {
    QStringList types;
    for (const Row& r : db.select("SELECT name FROM product_types WHERE school_id = ?1 ORDER BY ord", {school}))
        types.append(r[0].toString());
    return types;
}

QList<store::ShopItem> store::shopItems(Db& db, const QString& school, const QString& buyer,
                                        const std::optional<QString>& type) {
    QList<ShopItem> items;
    for (const Row& r :
         db.select("SELECT p.id, p.name, p.path, p.price, p.stock, "
                   "p.once <> 0 AND EXISTS (SELECT 1 FROM purchases b WHERE b.product_id = p.id AND b.user_id = ?2 "
                   "AND " SG_HELD_PURCHASE ") "
                   "FROM products p JOIN product_types t ON t.id = p.type_id "
                   "WHERE p.school_id = ?1 AND p.retired = 0 AND (?3 = 1 OR t.name = ?4 OR t.name_tc = ?4) ORDER BY "
                   "t.ord, p.id",
                   {school, buyer, type ? 0 : 1, type.value_or(QString())}))
        items.append(ShopItem{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toLongLong(), r[4].toLongLong(),
                              r[5].toLongLong() != 0});
    return items;
}

store::Purchase store::buy(Db& db, const QString& school, const QString& buyer, const QString& productId,
                           const Gems& alloc, const QString& allocText) {
    const Row p =
        db.one("SELECT id, name, price, stock, once FROM products WHERE id = ?1 AND school_id = ?2 AND retired = 0",
               {productId, school});
    if (p.isEmpty()) return {Bought::NoSuchProduct, {}};
    Purchase out{Bought::Yes, p[1].toString()};
    const qint64 price = p[2].toLongLong();
    // Stock and the once-only rule are read now, so a product bought out since the list was
    // shown is refused here. The stock read is only a first look: the conditional update below
    // is what keeps buyers in other processes from taking the last item twice.
    if (p[3].toLongLong() <= 0) return {Bought::SoldOut, out.product};
    if (p[4].toLongLong() &&
        !db.one("SELECT 1 FROM purchases b WHERE b.product_id = ?1 AND b.user_id = ?2 AND " SG_HELD_PURCHASE,
                {p[0], buyer})
             .isEmpty())
        return {Bought::AlreadyRedeemed, out.product};
    // The sum never passes price + 1, so no allocation can overflow it. The purchase does not
    // say which price the student saw, but the app only sends an allocation that adds up to the
    // price it showed: one that does not add up to the price now means the price has changed.
    qint64 sum = 0;
    bool adds = true;
    for (qint64 n : alloc) {
        if (n > price - sum) {
            adds = false;
            break;
        }
        sum += n;
    }
    if (!adds || sum != price) return {Bought::PriceChanged, out.product};
    const Row bal = db.one("SELECT g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {buyer});
    for (int i = 0; i < 5; ++i)
        if (bal[i].toLongLong() < alloc[std::size_t(i)]) return {Bought::TooFewGems, out.product};

    // The first change: when another buyer took the last item since the read above, nothing
    // has changed yet.
    if (db.run("UPDATE products SET stock = stock - 1 WHERE id = ?1 AND stock >= 1", {p[0]}) != 1)
        return {Bought::SoldOut, out.product};
    Gems minus{};
    for (int i = 0; i < 5; ++i)
        minus[std::size_t(i)] = -alloc[std::size_t(i)];
    awardGems(db, buyer, minus, QStringLiteral("Redeemed: ") + out.product, QStringLiteral("Shop purchase"),
              QStringLiteral("shop"));
    db.run("INSERT INTO purchases (product_id, user_id, alloc, at) VALUES (?1, ?2, ?3, ?4)",
           {p[0], buyer, allocText, nowText()});
    return out;
}

std::optional<store::KeptPurchase> store::keptPurchase(Db& db, const QString& buyer, const QString& key) {
    const Row seen =
        db.one("SELECT request, answer, outcome FROM purchase_keys WHERE user_id = ?1 AND key = ?2", {buyer, key});
    if (seen.isEmpty()) return std::nullopt;
    return KeptPurchase{seen[0].toString(), seen[1].toString(), seen[2].toString()};
}

void store::keepPurchase(Db& db, const QString& buyer, const QString& key, const KeptPurchase& kept) {
    db.run("INSERT INTO purchase_keys (user_id, key, request, answer, outcome, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
           {buyer, key, kept.request, kept.answer, kept.outcome, nowText()});
}

void store::forgetPurchaseKeys(Db& db, const QString& at) {
    db.run("DELETE FROM purchase_keys WHERE at < ?1", {at});
}

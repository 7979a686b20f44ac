// Product types, the product list and the purchase.
#include "api/Api.h"
#include "http/Limits.h"
#include "http/Log.h"
#include "store/Db.h"
#include "store/StoreShop.h"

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

Reply api::productTypes(Ctx& c, const Fields&, const User& u) {
    QJsonArray types;
    for (const QString& t : store::productTypes(c.db, u.school))
        types.append(t);
    // An empty shop is no fault: a refusal would say "try again" and hold back the list request
    // that reports "No Items Available".
    if (types.isEmpty()) return okWith({}).as(u.id);
    return ok(QJsonObject{{"product_type", types}}).as(u.id);
}

Reply api::shopList(Ctx& c, const Fields& f, const User& u) {
    const QString type = f.text("type");
    const QList<store::ShopItem> items =
        store::shopItems(c.db, u.school, u.id, allTypes(type) ? std::nullopt : std::optional<QString>(type));
    if (items.isEmpty()) return fail(QStringLiteral("No Items Available")).as(u.id);
    QJsonArray list;
    for (const store::ShopItem& p : items) {
        const QString status = p.bought       ? QStringLiteral("bought")
                               : p.stock <= 0 ? QStringLiteral("sold_out")
                                              : QStringLiteral("available");
        list.append(QJsonObject{{"product_id", p.id},
                                {"name", p.name},
                                {"product_path", p.path},
                                {"gem_price", QJsonArray{p.price, 0, 0, 0, 0}},
                                {"stock", p.stock},
                                {"status", status}});
    }
    return ok(QJsonObject{{"product", list}}).as(u.id);
}

namespace {
// One purchase, inside the caller's transaction, which holds the buyer's row; every refusal
// returns before anything changes.
Reply buyOnce(Ctx& c, const Fields& f, const User& u) {
    const auto alloc = parseAllocation(f.text("gem_num"), QLatin1Char('{'), QLatin1Char('}'));
    if (!alloc)
        return refuse(QStringLiteral("The star allocation is not readable"), QStringLiteral("無法讀取寶石分配"), u.id);
    for (qint64 n : *alloc)
        if (n < 0)
            return refuse(QStringLiteral("Allocated stars cannot be negative"), QStringLiteral("分配的寶石不可為負數"),
                          u.id);
    if (!limits::allocationInRange(*alloc))
        return refuse(QStringLiteral("Too many stars of one kind"), QStringLiteral("單一類寶石數量過多"), u.id);

    const store::Purchase p = store::buy(c.db, u.school, u.id, f.text("product_id"), *alloc, f.text("gem_num"));
    switch (p.outcome) {
    case store::Bought::NoSuchProduct:
        return refuse(QStringLiteral("No such product"), QStringLiteral("沒有此商品"), u.id);
    case store::Bought::SoldOut:
        return refuse(QStringLiteral("This product is sold out"), QStringLiteral("此商品已售罄"), u.id);
    case store::Bought::AlreadyRedeemed:
        return refuse(QStringLiteral("You have already redeemed this product"), QStringLiteral("你已換領此商品"), u.id);
    case store::Bought::PriceChanged:
        return refuse(QString::fromLatin1(kReasonNotThePrice),
                      QStringLiteral("分配的寶石與此商品的價格不符，請查看價格後再試。"), u.id);
    case store::Bought::TooFewGems:
        return refuse(QStringLiteral("Not enough stars of this kind"), QStringLiteral("此類寶石不足"), u.id);
    case store::Bought::Yes:
        break;
    }
    return ok(QJsonObject{{"message", QStringLiteral("成功換領 ") + p.product},
                          {"message_en", QStringLiteral("You have redeemed ") + p.product}})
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

Reply api::buyRefused(const Fields& f) {
    return refuse(QStringLiteral("Only a student can redeem products"), QStringLiteral("只有學生可以換領"),
                  f.text("user_id"));
}

Reply api::buyItem(Ctx& c, const Fields& f, const User& u) {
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
        if (const auto seen = store::keptPurchase(c.db, u.id, key)) {
            if (seen->request != request)
                return refuse(QStringLiteral("This purchase key belongs to another purchase"),
                              QStringLiteral("此購買編號屬於另一項購買"), u.id);
            Reply again{QJsonDocument::fromJson(seen->answer.toUtf8()).object(), u.id,
                        QStringLiteral("repeated: ") + seen->outcome};
            return again;
        }
    }
    const Reply r = buyOnce(c, f, u);
    if (!key.isEmpty())
        store::keepPurchase(
            c.db, u.id, key,
            {request, QString::fromUtf8(QJsonDocument(r.body).toJson(QJsonDocument::Compact)), r.outcome});
    tx.commit();
    // Apart from the purchase's own transaction, so it never waits on another buyer's rows. The
    // purchase is stored by now and its answer is r: a failure here is the log's, not the buyer's.
    if (!key.isEmpty()) {
        try {
            store::forgetPurchaseKeys(c.db, QDateTime::currentDateTime()
                                                .addSecs(-kKeyLifetimeSeconds)
                                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        } catch (const std::exception& e) {
            serverlog::line(QStringLiteral("purchase keys of the past day not forgotten: ") +
                            QString::fromUtf8(e.what()));
        }
    }
    return r;
}

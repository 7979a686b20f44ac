#pragma once
// The shop as the app sees it: the product types, the list with each product's state for the
// buyer, and the purchase with the keys that keep a sent-again purchase from counting twice.

#include "store/Users.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

namespace store {

// The school's product types, in the shop's order.
QStringList productTypes(Db& db, const QString& school);

struct ShopItem {
    QString id, name, path;
    qint64 price = 0, stock = 0;
    bool bought = false; // a once-only product the buyer holds and has not had cancelled
};
// `type` names a product type in either language; nothing: every type.
QList<ShopItem> shopItems(Db& db, const QString& school, const QString& buyer, const std::optional<QString>& type);

enum class Bought { Yes, NoSuchProduct, SoldOut, AlreadyRedeemed, PriceChanged, TooFewGems };
struct Purchase {
    Bought outcome = Bought::NoSuchProduct;
    QString product; // the product's name, once it is found
};
// One purchase of `alloc` (each kind not below zero), inside the caller's transaction, which
// holds the buyer's row; every refusal returns before anything changes. `allocText` is kept with
// the purchase as it was sent.
Purchase buy(Db& db, const QString& school, const QString& buyer, const QString& productId, const Gems& alloc,
             const QString& allocText);

// A purchase's key and what it stood for: the request it came with and the answer it got.
struct KeptPurchase {
    QString request, answer, outcome;
};
// Inside the purchase's transaction.
std::optional<KeptPurchase> keptPurchase(Db& db, const QString& buyer, const QString& key);
void keepPurchase(Db& db, const QString& buyer, const QString& key, const KeptPurchase& kept);
// Keys kept before `at` ("yyyy-MM-dd HH:mm:ss"); in a transaction of their own.
void forgetPurchaseKeys(Db& db, const QString& at);

} // namespace store

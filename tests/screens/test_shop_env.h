#pragma once
// What the shop tests share: canned catalogue answers, the open shop's script and its rows,
// and a way to type into an allocation row as a user would.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Dialogs.h"
#include "Taps.h"

#include "Pay_Gem.h"
#include "RA13_Shop.h"
#include "Shop_Item.h"
#include "UiRect.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

namespace shop_test {
using namespace home_test;

inline const QString kTypes = QString::fromLatin1(endpointPath(Endpoint::ProductType));
inline const QString kList = QString::fromLatin1(endpointPath(Endpoint::Shop));
inline const QString kBuy = QString::fromLatin1(endpointPath(Endpoint::BuyItem));

inline QJsonObject product(const QString& id, const QString& name, int price, int stock,
                           const QString& status = QStringLiteral("available"), const QString& path = {}) {
    return QJsonObject{{"product_id", id},     {"name", name},
                       {"product_path", path}, {"gem_price", QJsonArray{price, 0, 0, 0, 0}},
                       {"stock", stock},       {"status", status}};
}
inline QString listAnswer(const QJsonArray& products) {
    return envelope(true, QJsonObject{{"product", products}});
}
inline QString typesAnswer(const QStringList& types) {
    return envelope(true, QJsonObject{{"product_type", QJsonArray::fromStringList(types)}});
}

inline RA13_Shop* shopOf(TestShell& t) {
    return qobject_cast<RA13_Shop*>(t.navigator().currentScript());
}

// The rows the list shows now (rows on their way out have lost their name).
inline QList<UiElement> rows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (c.name() == QLatin1String("Shop_Item") && c.isShown()) out << c;
    return out;
}

inline void haveGems(const QStringList& counts) {
    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
    for (std::size_t i = 0; i < 5; ++i)
        user_info::gem_num[i] = counts.value(int(i));
}

inline QStringList counts() {
    QStringList out;
    for (const QString& n : user_info::gem_num)
        out << n;
    return out;
}

// After `requests` list requests: the latest has been answered and its answer taken in.
inline bool listShown(Env& env, TestShell& t, int requests) {
    return env.routineDone(kList, requests) && QTest::qWaitFor(
                                                   [&] {
                                                       RA13_Shop* s = shopOf(t);
                                                       return s && !s->listPending();
                                                   },
                                                   10000);
}

// The product types the list requests asked for, in order.
inline QStringList sentTypes(Env& env) {
    QStringList out;
    for (const RecordedRequest& r : env.server->requests(kList))
        out << r.field(QStringLiteral("type"));
    return out;
}

// Opens the shop with these answers and waits until both list requests of the opening are
// answered (the type answer a little later, so the rows on screen are the second list's).
inline bool openShop(Env& env, TestShell& t, const QString& list,
                     const QString& types = typesAnswer({"Stationery", "Snacks"})) {
    env.server->answerSealed(kTypes, types);
    env.server->delay(kTypes, 150);
    env.server->answerSealed(kList, list);
    if (!t.open(QStringLiteral("RA13_Shop"))) return false;
    if (!listShown(env, t, 2)) return false;
    QTest::qWait(50); // rows of the first list leave at the next turns of the event loop
    return true;
}

// Types `text` into the count field of allocation row i, with the field focused.
inline void typeCount(TestShell& t, int i, const QString& text) {
    const UiElement field = t.find(QStringLiteral("Pay_Gem_%1/Gem_Num").arg(i));
    field.item()->forceActiveFocus();
    field.setText(text);
}

inline QByteArray pngBytes(int w = 40, int h = 30, QColor colour = Qt::red) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
} // namespace shop_test

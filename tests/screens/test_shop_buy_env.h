#pragma once
// What the buy page tests share: a product's buy page opened, allocation rows, purchase answers.

#include "test_shop_env.h"

#include "Refusals.h"

using namespace shop_test;

namespace shop_buy_test {
// Opens the shop with one product of this price and opens its buy page.
inline bool openBuyPage(Env& env, TestShell& t, int price, const QString& name = QStringLiteral("Notebook")) {
    if (!openShop(env, t, listAnswer({product("p-7", name, price, 3)}))) return false;
    const QList<UiElement> shown = rows(t);
    if (shown.size() != 1) return false;
    shown.first().script<Shop_Item>()->Buy_Detailed_btn();
    return t.find("Buy_Page").isShown();
}

inline Pay_Gem* payRow(TestShell& t, int i) {
    return t.find(QStringLiteral("Pay_Gem_%1").arg(i)).script<Pay_Gem>();
}

inline void allocate(TestShell& t, const QList<int>& c) {
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < c.value(i); ++n)
            payRow(t, i)->Add_Button();
}

// The allocation added row by row, then Buy and Confirm.
inline void confirmPurchase(TestShell& t, const QList<int>& c) {
    allocate(t, c);
    shopOf(t)->Buy_btn();
    shopOf(t)->ConfirmBuy();
}
inline QString purchaseAnswer(const QString& name) {
    return envelope(true, QJsonObject{{"message", "成功換領 " + name}, {"message_en", "You have redeemed " + name}});
}
inline QString refusal(const QString& reasonEn) {
    QJsonObject o{{"success", false}, {"result", ""}, {"reason", reasonEn}, {"reason_en", reasonEn}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace shop_buy_test

namespace shop_buy_test {

class ShopBuyFixture : public QObject {
  protected:
    void setUpOnce() { prepareScreens(); }
    void setUp() { signIn(QStringLiteral("3")); }
};
} // namespace shop_buy_test

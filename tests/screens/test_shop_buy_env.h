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
    return tap(t, scrolledTo(t, shown.first().find("buttonImg"))) && t.find("Buy_Page").isShown();
}

inline Pay_Gem* payRow(TestShell& t, int i) {
    return t.find(QStringLiteral("Pay_Gem_%1").arg(i)).script<Pay_Gem>();
}

// Taps each row's plus as often as `c` says; false when a tap found no button.
inline bool allocate(TestShell& t, const QList<int>& c) {
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < c.value(i); ++n)
            if (!tap(t, t.find(QStringLiteral("Pay_Gem_%1/Add_Button").arg(i)))) return false;
    return true;
}

// The allocation added row by row, then Buy and Confirm.
inline bool confirmPurchase(TestShell& t, const QList<int>& c) {
    return allocate(t, c) && tap(t, t.find("Buy_btn")) && tap(t, t.find("Confirm_btn"));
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

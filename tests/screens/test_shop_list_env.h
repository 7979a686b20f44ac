#pragma once
// What the shop list tests share: the fixture over the loopback server.

#include "test_shop_env.h"

#include <QRegularExpression>

using namespace shop_test;

namespace shop_list_test {
inline QPointF position(const UiElement& e) {
    return e.rect()->anchoredPosition();
}
} // namespace shop_list_test

namespace shop_list_test {

class ShopFixture : public QObject {
  protected:
    void setUpOnce() { prepareScreens(); }
    void setUp() {
        signIn(QStringLiteral("3"));
        haveGems({"5", "6", "0", "0", "0"});
        App_Info::Language_code = QStringLiteral("En");
    }
};
} // namespace shop_list_test

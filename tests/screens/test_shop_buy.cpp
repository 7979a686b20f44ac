// The buy page against the loopback server: allocation rows, the buy button's checks, the
// confirm pop-up, the purchase request and what a success or a refusal leaves behind.

#include "test_shop_env.h"

#include "Refusals.h"

using namespace shop_test;

namespace {
// Opens the shop with one product of this price and opens its buy page.
bool openBuyPage(Env& env, TestShell& t, int price, const QString& name = QStringLiteral("Notebook")) {
    if (!openShop(env, t, listAnswer({product("p-7", name, price, 3)}))) return false;
    const QList<UiElement> shown = rows(t);
    if (shown.size() != 1) return false;
    shown.first().script<Shop_Item>()->Buy_Detailed_btn();
    return t.find("Buy_Page").isShown();
}

Pay_Gem* payRow(TestShell& t, int i) { return t.find(QStringLiteral("Pay_Gem_%1").arg(i)).script<Pay_Gem>(); }

void allocate(TestShell& t, const QList<int>& c) {
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < c.value(i); ++n) payRow(t, i)->Add_Button();
}

QString purchaseAnswer(const QString& name) {
    return envelope(true, QJsonObject{{"message", "成功換領 " + name}, {"message_en", "You have redeemed " + name}});
}
QString refusal(const QString& reasonEn) {
    QJsonObject o{{"success", false}, {"result", ""}, {"reason", reasonEn}, {"reason_en", reasonEn}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

class TestShopBuy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareScreens();
    }
    void init() { signIn(QStringLiteral("3")); }

    void allocation_data() {
        QTest::addColumn<int>("price");
        QTest::addColumn<QList<int>>("alloc");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("message"); // the dialog, or "" for the confirm pop-up
        QTest::addColumn<QStringList>("after"); // the counts after a successful purchase
        QTest::newRow("two kinds, exact") << 10 << QList<int>{4, 6, 0, 0, 0} << QStringList{"5", "6", "0", "0", "0"} << ""
                                          << QStringList{"1", "0", "0", "0", "0"};
        QTest::newRow("all five kinds") << 5 << QList<int>{1, 1, 1, 1, 1} << QStringList{"1", "2", "3", "4", "5"} << ""
                                        << QStringList{"0", "1", "2", "3", "4"};
        QTest::newRow("too many") << 10 << QList<int>{8, 4, 0, 0, 0} << QStringList{"9", "9", "0", "0", "0"}
                                  << "Too many stars\r\n( 2 )" << QStringList{};
        QTest::newRow("too few") << 10 << QList<int>{3, 4, 0, 0, 0} << QStringList{"9", "9", "0", "0", "0"}
                                 << "Too few stars\r\n(- 3 )" << QStringList{};
        QTest::newRow("beyond a holding") << 10 << QList<int>{0, 10, 0, 0, 0} << QStringList{"20", "9", "0", "0", "0"}
                                          << "Allocated stars are not the same as inventory" << QStringList{};
        QTest::newRow("nothing allocated") << 10 << QList<int>{0, 0, 0, 0, 0} << QStringList{"20", "9", "0", "0", "0"}
                                           << "Please allocate the required stars" << QStringList{};
        QTest::newRow("nothing allocated, price 0") << 0 << QList<int>{0, 0, 0, 0, 0} << QStringList{"1", "0", "0", "0", "0"}
                                                    << "Please allocate the required stars" << QStringList{};
    }
    void allocation() {
        QFETCH(int, price);
        QFETCH(QList<int>, alloc);
        QFETCH(QStringList, held);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        Env env;
        QVERIFY(env.ok());
        haveGems(held);
        TestShell t;
        QVERIFY(openBuyPage(env, t, price));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        allocate(t, alloc);
        RA13_Shop* shop = shopOf(t);
        shop->Buy_btn();
        const UiElement popUp = t.find("Buy_Page/ConfirmPopUp");
        if (!message.isEmpty()) {
            QCOMPARE(dialogText(t), message);
            QVERIFY(!popUp.isShown());
            QVERIFY(t.find("Buy_Page/Background").isShown());
            QCOMPARE(shop->allocation(), (RA13_Shop::Allocation{alloc[0], alloc[1], alloc[2], alloc[3], alloc[4]}));
            QVERIFY(env.server->requests(kBuy).isEmpty());
            QCOMPARE(counts(), held);
            return;
        }
        QVERIFY(popUp.isShown());
        QVERIFY(!t.find("Buy_Page/Background").isShown());
        QVERIFY(!t.find("Buy_Page/BuyPageCloseBtn").isShown());
        QCOMPARE(popUp.find("LabelUse/img_bg/Title_Text").text(), QStringLiteral("Notebook"));
        QCOMPARE(popUp.find("LabelUse").rect()->anchoredPosition(), QPointF(0, 246));

        env.server->clearRequests();
        shop->ConfirmBuy();
        QVERIFY(!t.find("Buy_Page").isShown());
        QVERIFY(env.routineDone(kBuy));
        const RecordedRequest sent = env.server->requests(kBuy).first();
        QVERIFY(sent.sealed);
        QStringList text;
        for (int n : alloc) text << QString::number(n);
        QCOMPARE(sent.json, QStringLiteral(R"({"school_id":"%1","user_id":"u-1042","product_id":"p-7","type":"coupon","gem_num":"{%2}"})")
                                .arg(user_info::school_id, text.join(',')));
        QTRY_COMPARE(dialogText(t), QStringLiteral("You have redeemed Notebook"));
        QCOMPARE(counts(), after);
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(env.server->requests(kList).first().field("type"), QStringLiteral("coupon"));

        // The next buy page opens in its allocation view, with its close button.
        QTRY_COMPARE(rows(t).size(), 1);
        rows(t).first().script<Shop_Item>()->Buy_Detailed_btn();
        QVERIFY(t.find("Buy_Page/Background").isShown());
        QVERIFY(t.find("Buy_Page/BuyPageCloseBtn").isShown());
        QVERIFY(!popUp.isShown());
        QVERIFY(t.find("Pay_Gem_0/Gem_Name").text().endsWith("(" + after[0] + ")"));
    }

    void countButtons_data() {
        QTest::addColumn<QString>("steps"); // +k, -k: plus or minus on row k; k=text: typed into row k
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("minus at 0 stays 0") << "-0 -0" << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("plus beyond the holding") << "+1 +1 +1 +1 +1 +1 +1" << QList<int>{0, 7, 0, 0, 0};
        QTest::newRow("plus then minus") << "+2 +2 -2" << QList<int>{0, 0, 1, 0, 0};
        QTest::newRow("typed 7") << "3=7" << QList<int>{0, 0, 0, 7, 0};
        QTest::newRow("typed letters") << "+4 4=abc" << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("typed, then plus") << "0=12 +0" << QList<int>{13, 0, 0, 0, 0};
        QTest::newRow("typed empty") << "+1 +1 1=" << QList<int>{0, 0, 0, 0, 0};
    }
    void countButtons() {
        QFETCH(QString, steps);
        QFETCH(QList<int>, expected);
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 10));
        for (const QString& s : steps.split(' ')) {
            if (s.startsWith('+')) payRow(t, s.mid(1).toInt())->Add_Button();
            else if (s.startsWith('-')) payRow(t, s.mid(1).toInt())->Cut_Button();
            else typeCount(t, s.section('=', 0, 0).toInt(), s.section('=', 1));
        }
        QCOMPARE(shopOf(t)->allocation(), (RA13_Shop::Allocation{expected[0], expected[1], expected[2], expected[3], expected[4]}));
        // The buttons show their count in the field; typed text stays as it was typed.
        for (int i = 0; i < 5; ++i)
            if (!steps.contains(QString::number(i) + '=')) QCOMPARE(t.find(QStringLiteral("Pay_Gem_%1/Gem_Num").arg(i)).text(), QString::number(expected[i]));
    }

    void rowsShowTheHoldings() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "2", "11"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 10));
        QCOMPARE(t.find("Pay_Gem_1/Gem_Name").text(), QStringLiteral("E Star\r\n(6)")); // the gem key, as the home's gem answer left it
        QCOMPARE(t.find("Pay_Gem_1/Gem_img").picture(), QStringLiteral("Images/Gem/gem_2"));
        QCOMPARE(t.find("Pay_Gem_4/Gem_Name").text(), QStringLiteral("H Star\r\n(11)"));
        QCOMPARE(t.find("Price/Price_Text").text(), QStringLiteral("10"));
        QCOMPARE(t.find("Buy_Page_Gift_Icon/img_bg/Title_Text").text(), QStringLiteral("Notebook"));
        QVERIFY(!t.find("Buy_Page_Shop_Icon").isShown());
    }

    void secondProductReplacesTheRows() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p-1", "Pencil", 3, 4), product("p-2", "Eraser", 2, 4)})));
        QCOMPARE(rows(t).size(), 2);
        rows(t)[0].script<Shop_Item>()->Buy_Detailed_btn();
        allocate(t, {1, 2, 0, 0, 0});
        shopOf(t)->Close_btn();
        QVERIFY(!t.find("Buy_Page").isShown());
        rows(t)[1].script<Shop_Item>()->Buy_Detailed_btn();
        QVERIFY(t.find("Buy_Page").isShown());
        QCOMPARE(t.find("Price/Price_Text").text(), QStringLiteral("2"));
        QCOMPARE(shopOf(t)->product_id, QStringLiteral("p-2"));
        QCOMPARE(shopOf(t)->Pay_Gem_Total.size(), 5);
        int named = 0;
        for (const UiElement& c : t.find("Buy_Page/Gem_List").children()) {
            if (!c.name().startsWith(QLatin1String("Pay_Gem_"))) continue;
            QCOMPARE(c.name(), QStringLiteral("Pay_Gem_%1").arg(named));
            QCOMPARE(c.find("Gem_Num").text(), QStringLiteral("0"));
            ++named;
        }
        QCOMPARE(named, 5);
        QCOMPARE(shopOf(t)->allocation(), (RA13_Shop::Allocation{0, 0, 0, 0, 0}));
    }

    void cancelReturnsToTheAllocation() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 2));
        allocate(t, {2, 0, 0, 0, 0});
        shopOf(t)->Buy_btn();
        QVERIFY(t.find("Buy_Page/ConfirmPopUp").isShown());
        shopOf(t)->Cancel_btn();
        QVERIFY(!t.find("Buy_Page/ConfirmPopUp").isShown());
        QVERIFY(t.find("Buy_Page/Background").isShown());
        QVERIFY(t.find("Buy_Page/BuyPageCloseBtn").isShown());
        QCOMPARE(shopOf(t)->allocation(), (RA13_Shop::Allocation{2, 0, 0, 0, 0}));
        QVERIFY(env.server->requests(kBuy).isEmpty());
    }

    void refusalChangesNoCount() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, refusal("This product is sold out"));
        env.server->clearRequests();
        allocate(t, {2, 2, 0, 0, 0});
        shopOf(t)->Buy_btn();
        shopOf(t)->ConfirmBuy();
        QVERIFY(env.routineDone(kBuy));
        QTRY_COMPARE(dialogText(t), QStringLiteral("This product is sold out"));
        QCOMPARE(counts(), (QStringList{"5", "6", "0", "0", "0"}));
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(env.server->requests(kList).first().field("type"), QStringLiteral("coupon"));
    }

    // A price changed since the list was shown is told in the app's language, not as the
    // server's English reason, and the list reloads.
    void priceChangedIsToldInTheAppsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "En";
        QTest::newRow("Chinese") << "Ch_Zh";
    }
    void priceChangedIsToldInTheAppsLanguage() {
        QFETCH(QString, language);
        Env env;
        QVERIFY(env.ok());
        App_Info::Language_code = language;
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        QJsonObject o{{"success", false}, {"result", ""}, {"reason", kReasonPriceChanged},
                      {"reason_en", kReasonPriceChanged}, {"reason_tc", "此商品的價格已更改"}};
        env.server->answerSealed(kBuy, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        env.server->clearRequests();
        allocate(t, {2, 2, 0, 0, 0});
        shopOf(t)->Buy_btn();
        shopOf(t)->ConfirmBuy();
        QTRY_COMPARE(dialogText(t), Language::text(QStringLiteral("Shop_msg07")));
        QVERIFY(!t.savePng(QStringLiteral("shop_price_changed_") + language).isEmpty());
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(counts(), (QStringList{"5", "6", "0", "0", "0"}));
    }

    // The purchase's overlay closes with its answer; the list request that follows does not
    // open it again.
    void listAfterPurchaseKeepsTheOverlayClosed() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        env.server->clearRequests();
        env.server->hold(kList);
        allocate(t, {2, 2, 0, 0, 0});
        shopOf(t)->Buy_btn();
        shopOf(t)->ConfirmBuy();
        QVERIFY(Data_MessageBox::MessageBox.isShown());
        QTRY_COMPARE(env.server->waiting(kList), 1);
        QTest::qWait(400);
        QVERIFY(!Data_MessageBox::MessageBox.isShown());
        env.server->release(kList, 0);
        QTRY_COMPARE(rows(t).size(), 1);
    }

    // However often confirm is pressed, and however slow the answer, one purchase goes out.
    void oneRequestPerConfirm() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        env.server->delay(kBuy, 500);
        allocate(t, {4, 0, 0, 0, 0});
        RA13_Shop* shop = shopOf(t);
        shop->Buy_btn();
        shop->ConfirmBuy();
        shop->ConfirmBuy();
        QVERIFY(!t.find("Confirm_btn").interactable());
        // The page reopened and bought again while the answer is on its way: nothing more is sent.
        rows(t).first().script<Shop_Item>()->Buy_Detailed_btn();
        allocate(t, {4, 0, 0, 0, 0});
        shop->Buy_btn();
        QVERIFY(!t.find("Buy_Page/ConfirmPopUp").isShown());
        shop->ConfirmBuy();
        QVERIFY(env.routineDone(kBuy));
        QTest::qWait(200);
        QCOMPARE(env.server->requests(kBuy).size(), 1);
        QCOMPARE(counts(), (QStringList{"1", "6", "0", "0", "0"}));
        QVERIFY(t.find("Confirm_btn").interactable());
        QVERIFY(!shop->purchaseInFlight());
    }

    // An answer that never came keeps the purchase's key; confirming the same purchase again
    // repeats it under that key, and the next purchase gets a new one.
    void lostAnswerKeepsItsKey() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        RA13_Shop::pendingKey.clear();
        RA13_Shop::pendingPurchase.clear();
        TestShell t;
        QVERIFY(openBuyPage(env, t, 2));
        env.server->answerStatus(kBuy, 502);
        auto buyTwo = [&] {
            rows(t).first().script<Shop_Item>()->Buy_Detailed_btn();
            allocate(t, {0, 2, 0, 0, 0});
            shopOf(t)->Buy_btn();
            shopOf(t)->ConfirmBuy();
        };
        shopOf(t)->Close_btn();
        buyTwo();
        QTRY_COMPARE(env.server->requests(kBuy).size(), 1);
        QTRY_VERIFY(!shopOf(t)->purchaseInFlight());
        QCOMPARE(counts(), (QStringList{"5", "6", "0", "0", "0"}));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        buyTwo();
        QTRY_COMPARE(env.server->requests(kBuy).size(), 2);
        QTRY_COMPARE(counts(), (QStringList{"5", "4", "0", "0", "0"}));
        QTRY_COMPARE(rows(t).size(), 1);
        buyTwo();
        QTRY_COMPARE(env.server->requests(kBuy).size(), 3);
        const QList<RecordedRequest> sent = env.server->requests(kBuy);
        QVERIFY(!sent[0].idempotencyKey.isEmpty());
        QCOMPARE(sent[1].idempotencyKey, sent[0].idempotencyKey);
        QVERIFY(sent[2].idempotencyKey != sent[0].idempotencyKey);
    }

    // A long name is cut inside every box that shows it: the row, the buy page, the pop-up copy.
    void longNameStaysInItsBox_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tall") << QSize(540, 960);
        QTest::newRow("wide") << QSize(768, 1024);
    }
    void longNameStaysInItsBox() {
        QFETCH(QSize, window);
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        const QString name = QStringLiteral("Extraordinarily magnificent rainbow-coloured mechanical pencil with "
                                            "twelve interchangeable leads and a matching sharpener case");
        TestShell t(window);
        QVERIFY(openBuyPage(env, t, 2, name));
        allocate(t, {2, 0, 0, 0, 0});
        shopOf(t)->Buy_btn();
        const QList<UiElement> texts{rows(t).first().find("Title_Text"), t.find("Buy_Page_Gift_Icon/img_bg/Title_Text"),
                                     t.find("Buy_Page/ConfirmPopUp/LabelUse/img_bg/Title_Text")};
        for (const UiElement& text : texts) {
            QCOMPARE(text.text(), name);
            QVERIFY(text.property("truncated").toBool());
            QVERIFY(text.item()->height() + 1 >= text.property("contentHeight").toReal());
            QVERIFY(text.item()->width() + 1 >= text.property("contentWidth").toReal());
        }
        QVERIFY(!t.savePng(QStringLiteral("shop_confirm_long_name_") + (window.width() == 540 ? "tall" : "wide")).isEmpty());
    }

    void pictures() {
        Env env;
        QVERIFY(env.ok());
        haveGems({"5", "6", "0", "0", "0"});
        env.server->answerStatus("/images/p.png", 200, pngBytes(60, 40, Qt::blue));
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 2, 3, "available", "images/p.png")})));
        const UiElement row = rows(t).first();
        QTRY_COMPARE(row.find("Shop_Image").property("source").toUrl().scheme(), QStringLiteral("image"));
        row.script<Shop_Item>()->Buy_Detailed_btn();
        const QUrl shown = row.find("Shop_Image").property("source").toUrl();
        QCOMPARE(t.find("Buy_Page_Gift_Icon/img_bg/Mask/img").property("source").toUrl(), shown);
        allocate(t, {2, 0, 0, 0, 0});
        shopOf(t)->Buy_btn();
        QCOMPARE(t.find("Buy_Page/ConfirmPopUp/LabelUse/img_bg/Mask/img").property("source").toUrl(), shown);
    }
};

QTEST_MAIN(TestShopBuy)
#include "test_shop_buy.moc"

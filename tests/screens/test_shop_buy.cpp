// The buy page against the loopback server: allocation rows, the count buttons, the holdings
// and the rows a second product or a cancel leaves.

#include "test_shop_buy_env.h"

using namespace shop_buy_test;

class TestShopBuy : public ShopBuyFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

    void allocation_data() {
        QTest::addColumn<int>("price");
        QTest::addColumn<QList<int>>("alloc");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("message");   // the dialog, or "" for the confirm pop-up
        QTest::addColumn<QStringList>("after"); // the counts after a successful purchase
        QTest::newRow("two kinds, exact") << 10 << QList<int>{4, 6, 0, 0, 0} << QStringList{"5", "6", "0", "0", "0"}
                                          << "" << QStringList{"1", "0", "0", "0", "0"};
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
        QTest::newRow("nothing allocated, price 0")
            << 0 << QList<int>{0, 0, 0, 0, 0} << QStringList{"1", "0", "0", "0", "0"}
            << "Please allocate the required stars" << QStringList{};
    }
    void allocation() {
        QFETCH(int, price);
        QFETCH(QList<int>, alloc);
        QFETCH(QStringList, held);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        SG_OPEN_ENV(env);
        haveGems(held);
        TestShell t;
        QVERIFY(openBuyPage(env, t, price));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        QVERIFY(allocate(t, alloc));
        RA13_Shop* shop = shopOf(t);
        QVERIFY(tap(t, t.find("Buy_btn")));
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
        QVERIFY(tap(t, t.find("Confirm_btn")));
        QVERIFY(!t.find("Buy_Page").isShown());
        QVERIFY(env.routineDone(kBuy));
        const RecordedRequest sent = env.server->requests(kBuy).first();
        QVERIFY(sent.sealed);
        QStringList text;
        for (int n : alloc)
            text << QString::number(n);
        QCOMPARE(sent.json,
                 QStringLiteral(
                     R"({"school_id":"%1","user_id":"u-1042","product_id":"p-7","type":"coupon","gem_num":"{%2}"})")
                     .arg(user_info::school_id, text.join(',')));
        QTRY_COMPARE(dialogText(t), QStringLiteral("You have redeemed Notebook"));
        QCOMPARE(counts(), after);
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(env.server->requests(kList).first().field("type"), QStringLiteral("coupon"));

        // The next buy page opens in its allocation view, with its close button.
        QTRY_COMPARE(rows(t).size(), 1);
        QVERIFY(closeDialogs(t));
        QVERIFY(tap(t, scrolledTo(t, rows(t).first().find("buttonImg"))));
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
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 10));
        for (const QString& s : steps.split(' ')) {
            if (s.startsWith('+'))
                QVERIFY(tap(t, t.find(QStringLiteral("Pay_Gem_%1/Add_Button").arg(s.mid(1).toInt()))));
            else if (s.startsWith('-'))
                QVERIFY(tap(t, t.find(QStringLiteral("Pay_Gem_%1/Cut_Button").arg(s.mid(1).toInt()))));
            else
                typeCount(t, s.section('=', 0, 0).toInt(), s.section('=', 1));
        }
        QCOMPARE(shopOf(t)->allocation(),
                 (RA13_Shop::Allocation{expected[0], expected[1], expected[2], expected[3], expected[4]}));
        // The buttons show their count in the field; typed text stays as it was typed.
        for (int i = 0; i < 5; ++i)
            if (!steps.contains(QString::number(i) + '='))
                QCOMPARE(t.find(QStringLiteral("Pay_Gem_%1/Gem_Num").arg(i)).text(), QString::number(expected[i]));
    }

    void rowsShowTheHoldings() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "2", "11"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 10));
        QCOMPARE(t.find("Pay_Gem_1/Gem_Name").text(),
                 QStringLiteral("E Star\r\n(6)")); // the gem key, as the home's gem answer left it
        QCOMPARE(t.find("Pay_Gem_1/Gem_img").picture(), QStringLiteral("Images/Gem/gem_2"));
        QCOMPARE(t.find("Pay_Gem_4/Gem_Name").text(), QStringLiteral("H Star\r\n(11)"));
        QCOMPARE(t.find("Price/Price_Text").text(), QStringLiteral("10"));
        QCOMPARE(t.find("Buy_Page_Gift_Icon/img_bg/Title_Text").text(), QStringLiteral("Notebook"));
        QVERIFY(!t.find("Buy_Page_Shop_Icon").isShown());
    }

    void secondProductReplacesTheRows() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p-1", "Pencil", 3, 4), product("p-2", "Eraser", 2, 4)})));
        QCOMPARE(rows(t).size(), 2);
        QVERIFY(tap(t, scrolledTo(t, rows(t)[0].find("buttonImg"))));
        QVERIFY(allocate(t, {1, 2, 0, 0, 0}));
        QVERIFY(tap(t, t.find("Buy_Page/BuyPageCloseBtn")));
        QVERIFY(!t.find("Buy_Page").isShown());
        QVERIFY(tap(t, scrolledTo(t, rows(t)[1].find("buttonImg"))));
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
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 2));
        QVERIFY(allocate(t, {2, 0, 0, 0, 0}));
        QVERIFY(tap(t, t.find("Buy_btn")));
        QVERIFY(t.find("Buy_Page/ConfirmPopUp").isShown());
        QVERIFY(tap(t, t.find("Cancel_btn")));
        QVERIFY(!t.find("Buy_Page/ConfirmPopUp").isShown());
        QVERIFY(t.find("Buy_Page/Background").isShown());
        QVERIFY(t.find("Buy_Page/BuyPageCloseBtn").isShown());
        QCOMPARE(shopOf(t)->allocation(), (RA13_Shop::Allocation{2, 0, 0, 0, 0}));
        QVERIFY(env.server->requests(kBuy).isEmpty());
    }
};

QTEST_MAIN(TestShopBuy)
#include "test_shop_buy.moc"

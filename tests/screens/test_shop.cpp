// The shop list against the loopback server: the opening requests, signed out, the list and its
// rows, choosing a type, stock that does not fit.

#include "test_shop_list_env.h"

using namespace shop_list_test;

class TestShop : public ShopFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

    void openingRequests() {
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p1", "Pencil", 3, 4)})));
        QCOMPARE(sentTypes(env), (QStringList{"coupon", ""}));
        const RecordedRequest list = env.server->requests(kList).first();
        QVERIFY(list.sealed);
        QVERIFY(QRegularExpression(R"(^\{"school_id":.*,"user_id":.*,"type":"coupon"\}$)").match(list.json).hasMatch());
        const RecordedRequest types = env.server->requests(kTypes).first();
        QVERIFY(QRegularExpression(R"(^\{"school_id":.*,"user_id":"u-1042"\}$)").match(types.json).hasMatch());
        QCOMPARE(t.find("DropDown").property("model").toStringList(), (QStringList{"All", "Stationery", "Snacks"}));
        QCOMPARE(t.find("DropDown").property("currentIndex").toInt(), 0);
    }

    void signedOut() {
        SG_OPEN_ENV(env);
        user_info::user_id.clear();
        TestShell t;
        t.open(QStringLiteral("RA13_Shop"));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(env.server->requests().isEmpty());
    }

    void list_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("names"); // rows shown, in order
        QTest::addColumn<QString>("panel");     // itemBox text, or "" when hidden
        const QJsonArray fourTwoBought{product("1", "A", 3, 4), product("2", "B", 3, 4, "bought"),
                                       product("3", "C", 3, 4), product("4", "D", 3, 4, "bought")};
        QTest::newRow("second and fourth bought") << "En" << listAnswer(fourTwoBought) << QStringList{"A", "C"} << "";
        QTest::newRow("all bought") << "En" << listAnswer({product("1", "A", 3, 4, "bought")}) << QStringList{}
                                    << "No product";
        QTest::newRow("all bought, Chinese")
            << "Ch_Zh" << listAnswer({product("1", "A", 3, 4, "bought")}) << QStringList{} << "沒有可買商品";
        QTest::newRow("empty") << "En" << listAnswer({}) << QStringList{} << "No product";
        QTest::newRow("no product member") << "En" << envelope(true, QJsonObject{}) << QStringList{} << "No product";
        QTest::newRow("no items, Chinese")
            << "Ch_Zh" << envelope(false, "", "No Items Available") << QStringList{} << "沒有商品";
        QTest::newRow("other refusal") << "En" << envelope(false, "", "Database busy") << QStringList{}
                                       << "Please try again later";
    }
    void list() {
        QFETCH(QString, language);
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        QFETCH(QString, panel);
        SG_OPEN_ENV(env);
        App_Info::Language_code = language; // after Env, which starts in English
        TestShell t;
        QVERIFY(openShop(env, t, answer));
        const QList<UiElement> shown = rows(t);
        QStringList got;
        for (const UiElement& r : shown)
            got << r.find("Title_Text").text();
        QCOMPARE(got, names);
        for (int a = 0; a < shown.size(); ++a) {
            QCOMPARE(position(shown[a]), QPointF(0, -500.0 * a));
            QCOMPARE(shown[a].rect()->sizeDelta().y(), 480.0);
        }
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), names.isEmpty() ? 0.0 : 500.0 * names.size());
        QCOMPARE(t.find("itemBox").isShown(), !panel.isEmpty());
        if (!panel.isEmpty()) QCOMPARE(t.find("itemBox/Text").text(), panel);
    }

    void rowDisplay_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<int>("stock");
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<bool>("button");  // the redeem button is there
        QTest::addColumn<bool>("soldOut"); // sold-out picture, button disabled
        QTest::newRow("student, in stock") << "3" << 5 << 12 << "12" << true << false;
        QTest::newRow("student, stock 0") << "3" << 0 << 12 << "12" << true << true;
        QTest::newRow("student, stock -1") << "4" << -1 << 12 << "12" << true << true;
        QTest::newRow("student, price 0 keeps the template") << "3" << 5 << 0 << "-" << true << false;
        QTest::newRow("staff, stock 0") << "2" << 0 << 12 << "12" << false << false;
        QTest::newRow("staff, in stock") << "1" << 9 << 7 << "7" << false << false;
    }
    void rowDisplay() {
        QFETCH(QString, identity);
        QFETCH(int, stock);
        QFETCH(int, price);
        QFETCH(QString, priceText);
        QFETCH(bool, button);
        QFETCH(bool, soldOut);
        signIn(identity);
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", price, stock)})));
        QCOMPARE(rows(t).size(), 1);
        const UiElement row = rows(t).first();
        QCOMPARE(row.find("Stock_Text").text(), QStringLiteral("stock: ") + QString::number(stock));
        QCOMPARE(row.find("btn_redeem_bar/Text").text(), priceText);
        QCOMPARE(row.find("Button").isShown(), button);
        QCOMPARE(row.find("btn_redeem_bar").rect()->sizeDelta() == QPointF(870, 90), !button);
        QCOMPARE(row.find("buttonImg").picture() == QLatin1String("Images/Shop/soldout"), soldOut);
        QCOMPARE(row.find("buttonImg").interactable(), !soldOut);
        QVERIFY(row.find("image_box").isShown());
        if (soldOut || !button)
            QVERIFY(!t.savePng(QStringLiteral("shop_row_") + (soldOut ? "sold_out" : "staff")).isEmpty());
        if (soldOut) {
            QVERIFY(tap(t, scrolledTo(t, row.find("buttonImg"))));
            QVERIFY(!t.find("Buy_Page").isShown());
            // Nor when a tap got through to the handler all the same.
            row.script<Shop_Item>()->Buy_Detailed_btn();
            QVERIFY(!t.find("Buy_Page").isShown());
        }
    }

    void choosingAType() {
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 6, 3)})));
        env.server->clearRequests();
        RA13_Shop* shop = shopOf(t);
        const UiElement dd = t.find("DropDown");
        dd.setProperty("currentIndex", 2);
        shop->OnValueChange();
        QVERIFY(listShown(env, t, 2));
        QCOMPARE(sentTypes(env), (QStringList{"Snacks", "Snacks"}));
        QCOMPARE(env.server->requests(kTypes).size(), 1);
        QCOMPARE(dd.property("currentIndex").toInt(), 0);
        QCOMPARE(rows(t).size(), 1);
        // The first option again is no change: nothing is sent.
        shop->OnValueChange();
        QTest::qWait(200);
        QCOMPARE(env.server->requests().size(), 3);
    }

    // A stock that no 32-bit count holds, or that is not whole, shows "-" as a price that is not
    // whole does, never a clamped number that looks real; its sign still says whether any are left.
    void stockThatDoesNotFit_data() {
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("soldOut");
        QTest::newRow("1e308") << QJsonValue(1e308) << "stock: -" << false;
        QTest::newRow("2^31") << QJsonValue(2147483648.0) << "stock: -" << false;
        QTest::newRow("-1e308") << QJsonValue(-1e308) << "stock: -" << true;
        QTest::newRow("2.5") << QJsonValue(2.5) << "stock: -" << false;
        QTest::newRow("2^31 - 1 fits") << QJsonValue(2147483647.0) << "stock: 2147483647" << false;
        QTest::newRow("as text") << QJsonValue("12") << "stock: 12" << false;
    }
    void stockThatDoesNotFit() {
        QFETCH(QJsonValue, stock);
        QFETCH(QString, shown);
        QFETCH(bool, soldOut);
        SG_OPEN_ENV(env);
        QJsonObject p = product("p", "Notebook", 3, 0);
        p.insert("stock", stock);
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({p})));
        QCOMPARE(rows(t).size(), 1);
        const UiElement row = rows(t).first();
        QCOMPARE(row.find("Stock_Text").text(), shown);
        QCOMPARE(row.find("buttonImg").interactable(), !soldOut);
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("1e308"))
            QVERIFY(!t.savePng("shop_stock_unknown").isEmpty());
    }
};

QTEST_MAIN(TestShop)
#include "test_shop.moc"

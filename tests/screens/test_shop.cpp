// The shop catalogue against the loopback server: the requests of the opening and of a type
// choice, the rows (bought products skipped), student and staff rows, the message panel and
// the product pictures.

#include "test_shop_env.h"

#include <QRegularExpression>

using namespace shop_test;

namespace {
QPointF position(const UiElement& e) { return e.rect()->anchoredPosition(); }
} // namespace

class TestShop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareScreens();
    }
    void init() {
        signIn(QStringLiteral("3"));
        haveGems({"5", "6", "0", "0", "0"});
        App_Info::Language_code = QStringLiteral("En");
    }

    void openingRequests() {
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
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
        Env env;
        QVERIFY(env.ok());
        user_info::user_id.clear();
        TestShell t;
        t.open(QStringLiteral("RA13_Shop"));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(env.server->requests().isEmpty());
    }

    void list_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("names");  // rows shown, in order
        QTest::addColumn<QString>("panel");      // itemBox text, or "" when hidden
        const QJsonArray fourTwoBought{product("1", "A", 3, 4), product("2", "B", 3, 4, "bought"),
                                       product("3", "C", 3, 4), product("4", "D", 3, 4, "bought")};
        QTest::newRow("second and fourth bought") << "En" << listAnswer(fourTwoBought) << QStringList{"A", "C"} << "";
        QTest::newRow("all bought") << "En" << listAnswer({product("1", "A", 3, 4, "bought")}) << QStringList{} << "No product";
        QTest::newRow("all bought, Chinese") << "Ch_Zh" << listAnswer({product("1", "A", 3, 4, "bought")}) << QStringList{}
                                             << "沒有可買商品";
        QTest::newRow("empty") << "En" << listAnswer({}) << QStringList{} << "No product";
        QTest::newRow("no product member") << "En" << envelope(true, QJsonObject{}) << QStringList{} << "No product";
        QTest::newRow("no items, Chinese") << "Ch_Zh" << envelope(false, "", "No Items Available") << QStringList{} << "沒有商品";
        QTest::newRow("other refusal") << "En" << envelope(false, "", "Database busy") << QStringList{}
                                       << "Please try again later";
    }
    void list() {
        QFETCH(QString, language);
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        QFETCH(QString, panel);
        Env env;
        QVERIFY(env.ok());
        App_Info::Language_code = language; // after Env, which starts in English
        TestShell t;
        QVERIFY(openShop(env, t, answer));
        const QList<UiElement> shown = rows(t);
        QStringList got;
        for (const UiElement& r : shown) got << r.find("Title_Text").text();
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
        QTest::addColumn<bool>("button");   // the redeem button is there
        QTest::addColumn<bool>("soldOut");  // sold-out picture, button disabled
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
        Env env;
        QVERIFY(env.ok());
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
        if (soldOut || !button) QVERIFY(!t.savePng(QStringLiteral("shop_row_") + (soldOut ? "sold_out" : "staff")).isEmpty());
        if (soldOut) {
            row.script<Shop_Item>()->Buy_Detailed_btn();
            QVERIFY(!t.find("Buy_Page").isShown());
        }
    }

    void choosingAType() {
        Env env;
        QVERIFY(env.ok());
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
        Env env;
        QVERIFY(env.ok());
        QJsonObject p = product("p", "Notebook", 3, 0);
        p.insert("stock", stock);
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({p})));
        QCOMPARE(rows(t).size(), 1);
        const UiElement row = rows(t).first();
        QCOMPARE(row.find("Stock_Text").text(), shown);
        QCOMPARE(row.find("buttonImg").interactable(), !soldOut);
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("1e308")) QVERIFY(!t.savePng("shop_stock_unknown").isEmpty());
    }

    // Each opening or choice sends two list requests; their answers may come back in either
    // order. The list shows the answer to the later request only, and the overlay, opened once,
    // is only closed by the answers, never opened again by the second request.
    void listAnswersInEitherOrder_data() {
        QTest::addColumn<bool>("choice");     // after a type choice, else at the opening
        QTest::addColumn<bool>("laterFirst"); // the answer to the later request arrives first
        QTest::newRow("opening, in order") << false << false;
        QTest::newRow("opening, later first") << false << true;
        QTest::newRow("choice, in order") << true << false;
        QTest::newRow("choice, later first") << true << true;
    }
    void listAnswersInEitherOrder() {
        QFETCH(bool, choice);
        QFETCH(bool, laterFirst);
        Env env;
        QVERIFY(env.ok());
        const QJsonArray two{product("p1", "Pencil", 3, 4), product("p2", "Ruler", 2, 5)};
        env.server->answerSealedWhen(kList, "type", "coupon", listAnswer({})); // "No product"
        env.server->answerSealedWhen(kList, "type", "", listAnswer(two));
        env.server->answerSealedWhen(kList, "type", "Snacks", listAnswer(two));
        TestShell t;
        if (choice) {
            QVERIFY(openShop(env, t, listAnswer({})));
            env.server->clearRequests();
            env.server->delay(kTypes, 0);
        }
        env.server->hold(kList);
        if (choice) {
            t.find("DropDown").setProperty("currentIndex", 2);
            shopOf(t)->OnValueChange();
        } else {
            env.server->answerSealed(kTypes, typesAnswer({"Stationery", "Snacks"}));
            QVERIFY(t.open(QStringLiteral("RA13_Shop")));
        }
        QTRY_COMPARE(env.server->waiting(kList), 2); // the type answer came and sent the second
        QTest::qWait(400);
        QVERIFY(!Data_MessageBox::MessageBox.isShown());
        env.server->release(kList, laterFirst ? 1 : 0);
        QTest::qWait(400);
        env.server->release(kList, laterFirst ? 0 : 1);
        QTRY_COMPARE(env.server->waiting(kList), 0);
        QTest::qWait(400);
        QCOMPARE(rows(t).size(), 2);
        QVERIFY(!t.find("itemBox").isShown());
        QVERIFY(!Data_MessageBox::MessageBox.isShown());
        QCOMPARE(sentTypes(env), choice ? (QStringList{"Snacks", "Snacks"}) : (QStringList{"coupon", ""}));
    }

    void allWhileTypesInFlight_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("all");
        QTest::newRow("English") << "En" << "All";
        QTest::newRow("Chinese") << "Ch_Zh" << "全部";
    }
    void allWhileTypesInFlight() {
        QFETCH(QString, language);
        QFETCH(QString, all);
        Env env;
        QVERIFY(env.ok());
        App_Info::Language_code = language; // after Env, which starts in English
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 6, 3)})));
        env.server->clearRequests();
        env.server->delay(kTypes, 600);
        RA13_Shop* shop = shopOf(t);
        const UiElement dd = t.find("DropDown");
        dd.setProperty("currentIndex", 1);
        shop->OnValueChange();
        QVERIFY(env.server->waitForRequests(2));
        dd.setProperty("currentIndex", 0);
        shop->OnValueChange();
        QVERIFY(listShown(env, t, 4));
        QCOMPARE(sentTypes(env).mid(0, 2), (QStringList{"Stationery", all}));
    }

    void typeRefusalAfterChoice() {
        Env env;
        QVERIFY(env.ok());
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 6, 3)})));
        env.server->clearRequests();
        env.server->answerSealed(kTypes, envelope(false, "", "busy"));
        env.server->delay(kTypes, 400);
        const UiElement dd = t.find("DropDown");
        dd.setProperty("currentIndex", 1);
        shopOf(t)->OnValueChange();
        QVERIFY(env.server->waitForRequests(2));
        QTRY_COMPARE(t.find("itemBox").isShown(), true);
        QCOMPARE(t.find("itemBox/Text").text(), QStringLiteral("Please try again later"));
        QCOMPARE(rows(t).size(), 1);
        QTest::qWait(200);
        QCOMPARE(env.server->requests(kList).size(), 1); // no list follows a refused type request
        QCOMPARE(dd.property("model").toStringList(), (QStringList{"All", "Stationery", "Snacks"}));
    }

    void pictures_data() {
        QTest::addColumn<QString>("path");     // product_path; "ABS" stands for an absolute address here
        QTest::addColumn<QString>("fetched");  // the path asked for, "" when nothing is fetched
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("image");       // the answer is a PNG
        QTest::addColumn<bool>("shown");       // the downloaded picture replaces the template's
        QTest::newRow("relative") << "images/products/p01.png" << "/images/products/p01.png" << 200 << true << true;
        QTest::newRow("leading slash") << "/images/p02.png" << "/images/p02.png" << 200 << true << true;
        QTest::newRow("absolute") << "ABS" << "/elsewhere/p03.png" << 200 << true << true;
        QTest::newRow("not an image") << "images/p04.png" << "/images/p04.png" << 200 << false << false;
        QTest::newRow("missing") << "images/p05.png" << "/images/p05.png" << 404 << true << false;
        QTest::newRow("empty path") << "" << "" << 200 << true << false;
        QTest::newRow("file address") << "file:///etc/passwd" << "" << 200 << true << false;
    }
    void pictures() {
        QFETCH(QString, path);
        QFETCH(QString, fetched);
        QFETCH(int, status);
        QFETCH(bool, image);
        QFETCH(bool, shown);
        Env env;
        QVERIFY(env.ok());
        if (path == QLatin1String("ABS")) path = env.server->httpBase() + fetched;
        if (!fetched.isEmpty()) env.server->answerStatus(fetched, status, image ? pngBytes() : QByteArray("<html>no</html>"));
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 6, 3, "available", path)})));
        const UiElement row = rows(t).first();
        const UiElement img = row.find("Shop_Image");
        if (!fetched.isEmpty()) QTRY_VERIFY(!env.server->requests(fetched).isEmpty());
        QTest::qWait(100);
        if (fetched.isEmpty())
            for (const RecordedRequest& r : env.server->requests())
                QVERIFY2(r.path == kList || r.path == kTypes, qPrintable(r.path));
        QCOMPARE(img.property("source").toUrl().scheme() == QLatin1String("image"), shown);
        if (!shown) QVERIFY2(img.picture().contains(QLatin1String("Images/Shop/gift")), qPrintable(img.picture()));
        QVERIFY(row.find("image_box").isShown());
        if (path.startsWith(QLatin1String("images"))) QCOMPARE(env.server->requests(fetched).first().scheme, QStringLiteral("https"));
    }
};

QTEST_MAIN(TestShop)
#include "test_shop.moc"

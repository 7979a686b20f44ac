// The shop list's answers in any order: list and types answers either way round, all while the
// types are in flight, a type refusal after a choice, and pictures.

#include "test_shop_list_env.h"

using namespace shop_list_test;

class TestShopAnswers : public ShopFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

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
        SG_OPEN_ENV(env);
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
        QTest::newRow("English") << "En"
                                 << "All";
        QTest::newRow("Chinese") << "Ch_Zh"
                                 << "全部";
    }
    void allWhileTypesInFlight() {
        QFETCH(QString, language);
        QFETCH(QString, all);
        SG_OPEN_ENV(env);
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
        SG_OPEN_ENV(env);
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
        QTest::addColumn<QString>("path");    // product_path; "ABS" stands for an absolute address here
        QTest::addColumn<QString>("fetched"); // the path asked for, "" when nothing is fetched
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("image"); // the answer is a PNG
        QTest::addColumn<bool>("shown"); // the downloaded picture replaces the template's
        QTest::newRow("relative") << "images/products/p01.png"
                                  << "/images/products/p01.png" << 200 << true << true;
        QTest::newRow("leading slash") << "/images/p02.png"
                                       << "/images/p02.png" << 200 << true << true;
        QTest::newRow("absolute") << "ABS"
                                  << "/elsewhere/p03.png" << 200 << true << true;
        QTest::newRow("not an image") << "images/p04.png"
                                      << "/images/p04.png" << 200 << false << false;
        QTest::newRow("missing") << "images/p05.png"
                                 << "/images/p05.png" << 404 << true << false;
        QTest::newRow("empty path") << ""
                                    << "" << 200 << true << false;
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "" << 200 << true << false;
    }
    void pictures() {
        QFETCH(QString, path);
        QFETCH(QString, fetched);
        QFETCH(int, status);
        QFETCH(bool, image);
        QFETCH(bool, shown);
        SG_OPEN_ENV(env);
        if (path == QLatin1String("ABS")) path = env.server->httpBase() + fetched;
        if (!fetched.isEmpty())
            env.server->answerStatus(fetched, status, image ? pngBytes() : QByteArray("<html>no</html>"));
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
        if (path.startsWith(QLatin1String("images")))
            QCOMPARE(env.server->requests(fetched).first().scheme, QStringLiteral("https"));
    }
};

QTEST_MAIN(TestShopAnswers)
#include "test_shop_answers.moc"

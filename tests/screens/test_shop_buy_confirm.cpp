// The buy page's confirm and purchase: a refusal in the server's words, the list after a purchase, one
// request per confirm, a lost answer, long names and pictures.

#include "test_shop_buy_env.h"

using namespace shop_buy_test;

class TestShopBuyConfirm : public ShopBuyFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

    void refusalChangesNoCount() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, refusal("This product is sold out"));
        env.server->clearRequests();
        QVERIFY(confirmPurchase(t, {2, 2, 0, 0, 0}));
        QVERIFY(env.routineDone(kBuy));
        QTRY_COMPARE(dialogText(t), QStringLiteral("This product is sold out"));
        QCOMPARE(counts(), (QStringList{"5", "6", "0", "0", "0"}));
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(env.server->requests(kList).first().field("type"), QStringLiteral("coupon"));
    }

    // A refusal shows the server's English words whatever the app's language, and the list
    // reloads (with the price as it is now, when that was the trouble).
    void refusalIsToldInTheServersEnglish_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "En";
        QTest::newRow("Chinese") << "Ch_Zh";
    }
    void refusalIsToldInTheServersEnglish() {
        QFETCH(QString, language);
        SG_OPEN_ENV(env);
        App_Info::Language_code = language;
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        QJsonObject o{{"success", false},
                      {"result", ""},
                      {"reason", kReasonNotThePrice},
                      {"reason_en", kReasonNotThePrice},
                      {"reason_tc", "分配的寶石與此商品的價格不符"}};
        env.server->answerSealed(kBuy, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        env.server->clearRequests();
        QVERIFY(confirmPurchase(t, {2, 2, 0, 0, 0}));
        QTRY_COMPARE(dialogText(t), QString::fromLatin1(kReasonNotThePrice));
        QVERIFY(!t.savePng(QStringLiteral("shop_refusal_") + language).isEmpty());
        QVERIFY(listShown(env, t, 1));
        QCOMPARE(counts(), (QStringList{"5", "6", "0", "0", "0"}));
    }

    // The purchase's overlay closes with its answer; the list request that follows does not
    // open it again.
    void listAfterPurchaseKeepsTheOverlayClosed() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        env.server->clearRequests();
        env.server->hold(kList);
        QVERIFY(confirmPurchase(t, {2, 2, 0, 0, 0}));
        QVERIFY(Data_MessageBox::MessageBox.isShown());
        QTRY_COMPARE(env.server->waiting(kList), 1);
        QTest::qWait(400);
        QVERIFY(!Data_MessageBox::MessageBox.isShown());
        env.server->release(kList, 0);
        QTRY_COMPARE(rows(t).size(), 1);
    }

    // However often confirm is pressed, and however slow the answer, one purchase goes out.
    void oneRequestPerConfirm() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        TestShell t;
        QVERIFY(openBuyPage(env, t, 4));
        env.server->answerSealed(kBuy, purchaseAnswer("Notebook"));
        env.server->delay(kBuy, 500);
        QVERIFY(allocate(t, {4, 0, 0, 0, 0}));
        RA13_Shop* shop = shopOf(t);
        QVERIFY(tap(t, t.find("Buy_btn")));
        QVERIFY(tap(t, t.find("Confirm_btn")));
        // A second press that reaches the handler before the button is shut sends nothing more.
        shop->ConfirmBuy();
        QVERIFY(!t.find("Confirm_btn").interactable());
        // The page reopened and bought again while the answer is on its way: nothing more is sent.
        // The loading overlay keeps fingers off the list by then, so only presses that slipped
        // through get here: the handlers are asked straight.
        rows(t).first().script<Shop_Item>()->Buy_Detailed_btn();
        for (int n = 0; n < 4; ++n)
            payRow(t, 0)->Add_Button();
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
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        RA13_Shop::pendingKey.clear();
        RA13_Shop::pendingPurchase.clear();
        TestShell t;
        QVERIFY(openBuyPage(env, t, 2));
        env.server->answerStatus(kBuy, 502);
        auto buyTwo = [&] {
            QVERIFY(closeDialogs(t)); // what the last attempt said, read and closed
            QVERIFY(tap(t, scrolledTo(t, rows(t).first().find("buttonImg"))));
            QVERIFY(confirmPurchase(t, {0, 2, 0, 0, 0}));
        };
        QVERIFY(tap(t, t.find("Buy_Page/BuyPageCloseBtn")));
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
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        const QString name = QStringLiteral("Extraordinarily magnificent rainbow-coloured mechanical pencil with "
                                            "twelve interchangeable leads and a matching sharpener case");
        TestShell t(window);
        QVERIFY(openBuyPage(env, t, 2, name));
        QVERIFY(allocate(t, {2, 0, 0, 0, 0}));
        QVERIFY(tap(t, t.find("Buy_btn")));
        const QList<UiElement> texts{rows(t).first().find("Title_Text"), t.find("Buy_Page_Gift_Icon/img_bg/Title_Text"),
                                     t.find("Buy_Page/ConfirmPopUp/LabelUse/img_bg/Title_Text")};
        for (const UiElement& text : texts) {
            QCOMPARE(text.text(), name);
            QVERIFY(text.property("truncated").toBool());
            QVERIFY(text.item()->height() + 1 >= text.property("contentHeight").toReal());
            QVERIFY(text.item()->width() + 1 >= text.property("contentWidth").toReal());
        }
        QVERIFY(!t.savePng(QStringLiteral("shop_confirm_long_name_") + (window.width() == 540 ? "tall" : "wide"))
                     .isEmpty());
    }

    void pictures() {
        SG_OPEN_ENV(env);
        haveGems({"5", "6", "0", "0", "0"});
        env.server->answerStatus("/images/p.png", 200, pngBytes(60, 40, Qt::blue));
        TestShell t;
        QVERIFY(openShop(env, t, listAnswer({product("p", "Notebook", 2, 3, "available", "images/p.png")})));
        const UiElement row = rows(t).first();
        QTRY_COMPARE(row.find("Shop_Image").property("source").toUrl().scheme(), QStringLiteral("image"));
        QVERIFY(tap(t, scrolledTo(t, row.find("buttonImg"))));
        const QUrl shown = row.find("Shop_Image").property("source").toUrl();
        QCOMPARE(t.find("Buy_Page_Gift_Icon/img_bg/Mask/img").property("source").toUrl(), shown);
        QVERIFY(allocate(t, {2, 0, 0, 0, 0}));
        QVERIFY(tap(t, t.find("Buy_btn")));
        QCOMPARE(t.find("Buy_Page/ConfirmPopUp/LabelUse/img_bg/Mask/img").property("source").toUrl(), shown);
    }
};

QTEST_MAIN(TestShopBuyConfirm)
#include "test_shop_buy_confirm.moc"

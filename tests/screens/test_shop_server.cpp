// The shop end to end against the reference server in this process: a demo student pays for a
// product with two gem kinds through the real buy page, the home shows the lower counts, and a
// purchase the student cannot cover is stopped by the buy page before anything is sent.

#include "test_demo_env.h"

#include "Texts.h"

#include "../server/ServerFixture.h"

#include "CameraPermission.h"
#include "Pay_Gem.h"
#include "RA13_Shop.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "Shop_Item.h"
#include "store/Db.h"

#include "DeploymentSettings.h"
#include "Language.h"
#include "Records.h"
#include "Refusals.h"
#include "SettingsStore.h"

#include <QTemporaryDir>

#include <QtTest>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
QStringList homeCounts(TestShell& t) {
    const UiElement canvas = t.find(user_info::Aspect_ratio == QLatin1String("16:9") ? QStringLiteral("Canvas_9_16")
                                                                                     : QStringLiteral("Canvas_3_4"));
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out.append(canvas.find(QStringLiteral("Gem_%1/Gem_Count").arg(i)).text());
    return out;
}
QList<UiElement> shopRows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (c.name() == QLatin1String("Shop_Item") && c.isShown()) out << c;
    return out;
}
int purchasesOf(const ServerFixture& s, const QString& user) {
    Db db(s.dir.filePath(QStringLiteral("schoolgems.sqlite")));
    return db.one("SELECT count(*) FROM purchases WHERE user_id = ?1", {user}).value(0).toInt();
}
} // namespace

class TestShopServer : public QObject {
    Q_OBJECT
    DemoSchool demo;
    ServerFixture& server = demo.server;

    bool logIn(TestShell& t, const QString& account) { return logInToDemo(t, account, QStringLiteral("RA3_Main")); }
    // Taps `name` on the buy page `times` times.
    static bool tapTimes(TestShell& t, const QString& name, int times) {
        for (int n = 0; n < times; ++n)
            if (!tap(t, t.find(name))) return false;
        return true;
    }

  private slots:
    void initTestCase() { QVERIFY(demo.start()); }

    void mixOfTwoKinds() {
        TestShell t;
        QVERIFY(logIn(t, QStringLiteral("student04")));
        const QString me = user_info::user_id;
        const QList<int> before = server.gems(me);
        QTRY_COMPARE(homeCounts(t), asTexts(before));

        QVERIFY(tapHomeEntry(t, QStringLiteral("GoToGift_btn")));
        QVERIFY(t.waitFor(QStringLiteral("RA13_Shop")));
        QTRY_VERIFY(!shopRows(t).isEmpty());
        QTest::qWait(300); // both list answers of the opening are in
        auto* shop = qobject_cast<RA13_Shop*>(t.navigator().currentScript());
        QVERIFY(shop);

        // A product on sale whose price needs two kinds: more than the first kind held, at most
        // what the first two held kinds hold together.
        int a = -1, b = -1;
        for (int i = 0; i < 5; ++i) {
            if (before[i] <= 0) continue;
            if (a < 0)
                a = i;
            else if (b < 0)
                b = i;
        }
        QVERIFY2(b >= 0, "the demo student holds two kinds of gems");
        UiElement chosen;
        int price = 0;
        for (const UiElement& row : shopRows(t)) {
            auto* item = row.script<Shop_Item>();
            const int p = item->gem_price.value(0).toInt();
            if (item->stock > 0 && p > before[a] && p <= before[a] + before[b] &&
                row.find("buttonImg").interactable()) {
                chosen = row;
                price = p;
                break;
            }
        }
        if (chosen.isNull()) {
            // Otherwise the cheapest product on sale of at least two gems, paid one and the rest.
            for (const UiElement& row : shopRows(t)) {
                auto* item = row.script<Shop_Item>();
                const int p = item->gem_price.value(0).toInt();
                if (item->stock > 0 && p >= 2 && p - 1 <= before[b] && (chosen.isNull() || p < price)) {
                    chosen = row;
                    price = p;
                }
            }
        }
        QVERIFY2(!chosen.isNull(), "the demo shop has a product the student can pay with two kinds");
        const int fromA = std::min(before[a], price - 1);
        const int fromB = price - fromA;
        QVERIFY(fromA > 0 && fromB > 0 && fromB <= before[b]);
        const QString name = chosen.script<Shop_Item>()->title;
        const int stock = chosen.script<Shop_Item>()->stock;

        QVERIFY(tap(t, scrolledTo(t, chosen.find("buttonImg"))));
        QVERIFY(t.find("Buy_Page").isShown());
        QVERIFY(tapTimes(t, QStringLiteral("Pay_Gem_%1/Add_Button").arg(a), fromA));
        QVERIFY(tapTimes(t, QStringLiteral("Pay_Gem_%1/Add_Button").arg(b), fromB));
        QVERIFY(tap(t, t.find("Buy_btn")));
        QVERIFY(t.find("Buy_Page/ConfirmPopUp").isShown());
        QVERIFY(tap(t, t.find("Confirm_btn")));
        QTRY_VERIFY(dialogTexts(t).contains(QStringLiteral("You have redeemed ") + name));
        t.savePng(QStringLiteral("shop_server_redeemed"));
        QVERIFY(tap(t, t.find("MessageBox 1/close_btn")));
        QTRY_VERIFY(dialogTexts(t).isEmpty());

        QList<int> expected = before;
        expected[a] -= fromA;
        expected[b] -= fromB;
        QCOMPARE(server.gems(me), expected);
        QStringList held;
        for (const QString& n : user_info::gem_num)
            held << n;
        QCOMPARE(held, asTexts(expected));
        QTRY_VERIFY(!shopRows(t).isEmpty());
        for (const UiElement& row : shopRows(t))
            if (row.script<Shop_Item>()->title == name) QCOMPARE(row.script<Shop_Item>()->stock, stock - 1);

        // A second product, paid all from the kind the student now holds least of: refused by
        // the buy page with the inventory message, and the server sees no purchase.
        const int purchases = purchasesOf(server, me);
        int poorest = 0;
        for (int i = 1; i < 5; ++i)
            if (expected[i] < expected[poorest]) poorest = i;
        UiElement second;
        for (const UiElement& row : shopRows(t)) {
            auto* item = row.script<Shop_Item>();
            if (item->gem_price.value(0).toInt() > expected[poorest] && row.find("buttonImg").interactable())
                second = row;
        }
        QVERIFY(!second.isNull());
        const int cost = second.script<Shop_Item>()->gem_price.value(0).toInt();
        QVERIFY(tap(t, scrolledTo(t, second.find("buttonImg"))));
        shop = qobject_cast<RA13_Shop*>(t.navigator().currentScript());
        QVERIFY(tapTimes(t, QStringLiteral("Pay_Gem_%1/Add_Button").arg(poorest), cost));
        QVERIFY(tap(t, t.find("Buy_btn")));
        QTRY_VERIFY(dialogTexts(t).contains(QStringLiteral("Allocated stars are not the same as inventory")));
        QVERIFY(!t.find("Buy_Page/ConfirmPopUp").isShown());
        QVERIFY(!shop->purchaseInFlight());
        QTest::qWait(200);
        QCOMPARE(purchasesOf(server, me), purchases);
        QCOMPARE(server.gems(me), expected);

        // Home asks the server again and shows the lower counts.
        QVERIFY(closeDialogs(t)); // the refusal, read and closed
        QVERIFY(tap(t, t.find("Buy_Page/BuyPageCloseBtn")));
        QVERIFY(tap(t, t.find("Home_btn")));
        QVERIFY(t.waitFor(QStringLiteral("RA3_Main")));
        QTRY_COMPARE(homeCounts(t), asTexts(expected));
    }

    // The school raises a price while the student looks at the list: the purchase at the shown
    // price is refused in the server's words (the sum is not the price), nothing is bought, and
    // the list reloads with the new price.
    void priceChangedSinceListed() {
        TestShell t;
        QVERIFY(logIn(t, QStringLiteral("student06")));
        const QString me = user_info::user_id;
        const QList<int> before = server.gems(me);
        QTRY_COMPARE(homeCounts(t), asTexts(before)); // the home's loading overlay is gone
        QVERIFY(tapHomeEntry(t, QStringLiteral("GoToGift_btn")));
        QVERIFY(t.waitFor(QStringLiteral("RA13_Shop")));
        auto* shop = qobject_cast<RA13_Shop*>(t.navigator().currentScript());
        QVERIFY(shop);
        QTRY_VERIFY(!shopRows(t).isEmpty() && !shop->listPending());
        const int kind = int(std::max_element(before.begin(), before.end()) - before.begin());
        UiElement chosen;
        for (const UiElement& row : shopRows(t)) {
            auto* item = row.script<Shop_Item>();
            const int p = item->gem_price.value(0).toInt();
            if (item->stock > 0 && p > 0 && p <= before[kind] && row.find("buttonImg").interactable()) chosen = row;
        }
        QVERIFY2(!chosen.isNull(), "the demo shop has a product the student can pay with one kind");
        auto* item = chosen.script<Shop_Item>();
        const QString id = item->product_id;
        const int price = item->gem_price.value(0).toInt();
        const int bought = purchasesOf(server, me);
        {
            Db db(server.database());
            QCOMPARE(db.run("UPDATE products SET price = price + 1 WHERE id = ?1", {id}), 1);
        }
        QVERIFY(tap(t, scrolledTo(t, chosen.find("buttonImg"))));
        QVERIFY(tapTimes(t, QStringLiteral("Pay_Gem_%1/Add_Button").arg(kind), price));
        QVERIFY(tap(t, t.find("Buy_btn")));
        QVERIFY(tap(t, t.find("Confirm_btn")));
        QTRY_VERIFY(dialogTexts(t).contains(QString::fromLatin1(kReasonNotThePrice)));
        QCOMPARE(server.gems(me), before);
        QCOMPARE(purchasesOf(server, me), bought);
        QTRY_VERIFY(!shop->listPending());
        QString shown;
        for (const UiElement& row : shopRows(t))
            if (row.script<Shop_Item>()->product_id == id) shown = row.script<Shop_Item>()->gem_price.value(0);
        QCOMPARE(shown, QString::number(price + 1));
        Db db(server.database());
        db.run("UPDATE products SET price = price - 1 WHERE id = ?1", {id});
    }
};

QTEST_MAIN(TestShopServer)
#include "test_shop_server.moc"

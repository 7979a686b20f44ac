// Product list and purchases: the allocation is checked against the price and each balance.
#include "test_server_shop_env.h"

class TestServerShop : public ShopTestBase {
    Q_OBJECT

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

    void catalogue() {
        const QList<Product> all = products(QStringLiteral("30001"));
        QCOMPARE(all.size(), 20);
        QCOMPARE(byName(QStringLiteral("30001"), QStringLiteral("Library extra loan")).status,
                 QStringLiteral("bought"));
        QCOMPARE(byName(QStringLiteral("30002"), QStringLiteral("Library extra loan")).status,
                 QStringLiteral("available"));
        QCOMPARE(byName(QStringLiteral("30002"), QStringLiteral("Ruler")).stock, 0);
        const JsonNode types = s.call(endpointPath(Endpoint::ProductType), s.form({{"user_id", "30001"}}));
        QCOMPARE(types["result"]["product_type"].count(), 4);
        const QString first = types["result"]["product_type"][0].asText();
        const QList<Product> some = products(QStringLiteral("30001"), first);
        QVERIFY(!some.isEmpty() && some.size() < all.size());
        const JsonNode none =
            s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", "30001"}, {"type", "no such type"}}));
        QCOMPARE(none["reason"].asText(), QStringLiteral("No Items Available"));
    }

    void purchase_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("delta"); // allocation minus price
        QTest::addColumn<QString>("reason");
        // The app sends only allocations that add up to the price it showed.
        QTest::newRow("too many") << "30011" << 1 << kReasonNotThePrice;
        QTest::newRow("too few") << "30012" << -1 << kReasonNotThePrice;
        QTest::newRow("exact") << "30013" << 0 << "";
    }
    void purchase() {
        QFETCH(QString, user);
        QFETCH(int, delta);
        QFETCH(QString, reason);
        const Product p = byName(user, QStringLiteral("Notebook"));
        QVERIFY(p.price > 1);
        const QList<int> before = s.gems(user);
        QCOMPARE(before.size(), 5);
        int held = 0;
        for (int n : before)
            held += n;
        QVERIFY2(held >= p.price + 1, "the demo student holds enough gems");
        const QList<int> alloc = spread(before, p.price + delta);
        const JsonNode a = buy(user, p.id, alloc);
        const QList<int> after = s.gems(user);
        if (!reason.isEmpty()) {
            QCOMPARE(a["success"].asBool(), false);
            QCOMPARE(a["reason_en"].asText(), reason);
            QCOMPARE(after, before);
            QCOMPARE(byName(user, p.name).stock, p.stock);
            return;
        }
        QCOMPARE(a["success"].asBool(), true);
        QVERIFY(!a["result"]["message_en"].asText().isEmpty());
        QVERIFY(!a["result"]["message"].asText().isEmpty());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(after[i], before[i] - alloc[i]);
        QCOMPARE(byName(user, p.name).stock, p.stock - 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("allocation"); // "exact", "negative", "one kind" or a literal
        QTest::newRow("staff cannot buy") << "20002"
                                          << "Notebook"
                                          << "{6,0,0,0,0}";
        QTest::newRow("unknown user") << "39999"
                                      << "Notebook"
                                      << "{6,0,0,0,0}";
        QTest::newRow("sold out") << "30020"
                                  << "Ruler"
                                  << "exact";
        QTest::newRow("already bought") << "30001"
                                        << "Library extra loan"
                                        << "exact";
        QTest::newRow("negative kind") << "30021"
                                       << "Notebook"
                                       << "negative";
        QTest::newRow("beyond a balance") << "30022"
                                          << "Lunch with the principal"
                                          << "one kind";
        QTest::newRow("not five numbers") << "30023"
                                          << "Notebook"
                                          << "{6,0,0,0}";
        QTest::newRow("not numbers") << "30023"
                                     << "Notebook"
                                     << "{a,b,c,d,e}";
    }
    void refusals() {
        QFETCH(QString, user);
        QFETCH(QString, product);
        QFETCH(QString, allocation);
        const Product p = byName(QStringLiteral("30002"), product);
        QVERIFY(!p.id.isEmpty());
        const QList<int> before = s.gems(user);
        QList<int> alloc;
        if (allocation == QLatin1String("exact"))
            alloc = spread(before, p.price);
        else if (allocation == QLatin1String("negative"))
            alloc = {p.price + 1, -1, 0, 0, 0};
        else if (allocation == QLatin1String("one kind")) {
            int kind = 0;
            while (kind < 5 && before[kind] >= p.price)
                ++kind;
            QVERIFY2(kind < 5, "some kind holds fewer gems than the price");
            alloc = {0, 0, 0, 0, 0};
            alloc[kind] = p.price;
        }
        JsonNode a;
        if (alloc.isEmpty()) {
            a = s.call(endpointPath(Endpoint::BuyItem),
                       s.form({{"user_id", user}, {"product_id", p.id}, {"type", "coupon"}, {"gem_num", allocation}}));
        } else {
            a = buy(user, p.id, alloc);
        }
        QVERIFY(!a.isMissing());
        QCOMPARE(a["success"].asBool(), false);
        QVERIFY(!a["reason_en"].asText().isEmpty());
        QCOMPARE(s.gems(user), before);
        QCOMPARE(byName(QStringLiteral("30002"), product).stock, p.stock);
    }

    // The school changes a product between the list the student saw and the purchase: the
    // purchase made for the listed product is refused with a reason and nothing changes.
    void changedSinceListed_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("change"); // SQL on the product ?1
        QTest::addColumn<QString>("reason");
        QTest::newRow("price raised") << "30031"
                                      << "UPDATE products SET price = price + 2 WHERE id = ?1" << kReasonNotThePrice;
        QTest::newRow("price lowered") << "30032"
                                       << "UPDATE products SET price = price - 1 WHERE id = ?1" << kReasonNotThePrice;
        QTest::newRow("bought out") << "30033"
                                    << "UPDATE products SET stock = 0 WHERE id = ?1"
                                    << "This product is sold out";
    }
    void changedSinceListed() {
        QFETCH(QString, user);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const Product p = byName(user, QStringLiteral("Gem pencil"));
        QVERIFY(!p.id.isEmpty() && p.stock > 0 && p.price > 1);
        const QList<int> before = s.gems(user);
        const QList<int> alloc = spread(before, p.price);
        {
            Db school(s.database());
            QCOMPARE(school.run(change.toUtf8().constData(), {p.id}), 1);
        }
        const Product now = byName(user, p.name);
        const JsonNode a = buy(user, p.id, alloc);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["reason_en"].asText(), reason);
        QCOMPARE(a["reason"].asText(), reason);
        QCOMPARE(s.gems(user), before);
        QCOMPARE(byName(user, p.name).stock, now.stock);
        Db school(s.database());
        QCOMPARE(school.one("SELECT count(*) FROM purchases WHERE user_id = ?1", {user}).value(0).toInt(), 0);
        school.run("UPDATE products SET price = ?2, stock = ?3 WHERE id = ?1", {p.id, p.price, p.stock});
    }

    // A purchase sent again with its key (its answer was lost) buys once and answers the same.
};

QTEST_GUILESS_MAIN(TestServerShop)
#include "test_server_shop.moc"

// Product list and purchases: the allocation is checked against the price and each balance.
#include "EndpointTable.h"
#include "Refusals.h"
#include "ServerFixture.h"
#include "store/Db.h"

#include <QDateTime>

#include <algorithm>

namespace {
struct Product {
    QString id, name, status;
    int price = 0, stock = 0;
};
} // namespace

class TestServerShop : public QObject {
    Q_OBJECT
    ServerFixture s;

    QList<Product> products(const QString& user, const QString& type = QStringLiteral("coupon")) {
        const JsonNode a = s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", user}, {"type", type}}));
        QList<Product> out;
        const JsonNode list = a["result"]["product"];
        for (int i = 0; i < list.count(); ++i)
            out.append({list[i]["product_id"].asText(), list[i]["name"].asText(), list[i]["status"].asText(),
                        list[i]["gem_price"][0].asInt(), list[i]["stock"].asInt()});
        return out;
    }
    Product byName(const QString& user, const QString& name) {
        for (const Product& p : products(user))
            if (p.name == name) return p;
        return {};
    }
    JsonNode buy(const QString& user, const QString& productId, const QList<int>& alloc) {
        QStringList parts;
        for (int n : alloc)
            parts.append(QString::number(n));
        return s.call(endpointPath(Endpoint::BuyItem),
                      s.form({{"user_id", user},
                              {"product_id", productId},
                              {"type", "coupon"},
                              {"gem_num", QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')}}));
    }
    // The purchase over HTTPS in the student's session, with an Idempotency-Key header; missing
    // on any failure.
    JsonNode buyWithKey(const QString& user, const QString& productId, const QList<int>& alloc, const QByteArray& key) {
        QStringList parts;
        for (int n : alloc)
            parts.append(QString::number(n));
        return buyWithKey(user, productId, QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}'), key);
    }
    JsonNode buyWithKey(const QString& user, const QString& productId, const QString& gemNum, const QByteArray& key) {
        const FormBody body =
            s.form({{"user_id", user}, {"product_id", productId}, {"type", "coupon"}, {"gem_num", gemNum}}).form(true);
        httplib::Client c("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c.enable_server_certificate_verification(true);
        const httplib::Headers headers{{"Idempotency-Key", key.toStdString()},
                                       {"Cookie", s.sessionCookie(user).toStdString()}};
        auto r = c.Post(endpointPath(Endpoint::BuyItem), headers, body.body.constData(), std::size_t(body.body.size()),
                        body.contentType.constData());
        if (!r || r->status != 200) return {};
        const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(r->body));
        return plain ? JsonNode::parseObject(*plain).value_or(JsonNode()) : JsonNode();
    }
    // Spreads `total` over the kinds the student holds, first kind first.
    static QList<int> spread(const QList<int>& balance, int total) {
        QList<int> a(5, 0);
        for (int i = 0; i < 5 && total > 0; ++i) {
            a[i] = std::min(balance[i], total);
            total -= a[i];
        }
        a[0] += total; // whatever is left over goes beyond the balance
        return a;
    }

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
        QTest::newRow("too many") << "30011" << 1 << kReasonPriceChanged;
        QTest::newRow("too few") << "30012" << -1 << kReasonPriceChanged;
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
                                      << "UPDATE products SET price = price + 2 WHERE id = ?1" << kReasonPriceChanged;
        QTest::newRow("price lowered") << "30032"
                                       << "UPDATE products SET price = price - 1 WHERE id = ?1" << kReasonPriceChanged;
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
    void repeatedKey_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("sameAllocation");
        QTest::addColumn<int>("purchases"); // how many of the two went through
        QTest::addColumn<QString>("secondReason");
        QTest::newRow("same key, same purchase")
            << "30024" << QByteArray("k-1") << QByteArray("k-1") << true << 1 << "";
        QTest::newRow("two keys") << "30025" << QByteArray("k-1") << QByteArray("k-2") << true << 2 << "";
        QTest::newRow("same key, other allocation") << "30026" << QByteArray("k-3") << QByteArray("k-3") << false << 1
                                                    << "This purchase key belongs to another purchase";
        QTest::newRow("key too long") << "30027" << QByteArray("k-4") << QByteArray(200, 'x') << true << 1
                                      << "The purchase key is not readable";
    }
    void repeatedKey() {
        QFETCH(QString, user);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, sameAllocation);
        QFETCH(int, purchases);
        QFETCH(QString, secondReason);
        const Product p = byName(user, QStringLiteral("Gem pencil"));
        const QList<int> before = s.gems(user);
        int held = 0;
        for (int n : before)
            held += n;
        QVERIFY2(held >= 2 * p.price, "the demo student can afford two");
        const QList<int> alloc = spread(before, p.price);
        const JsonNode a = buyWithKey(user, p.id, alloc, first);
        QCOMPARE(a["success"].asBool(), true);
        QList<int> left = before;
        for (int i = 0; i < 5; ++i)
            left[i] -= alloc[i];
        QList<int> next = first == second ? alloc : spread(left, p.price);
        if (!sameAllocation)
            next = alloc[0] == p.price ? QList<int>{0, p.price, 0, 0, 0} : QList<int>{p.price, 0, 0, 0, 0};
        const JsonNode b = buyWithKey(user, p.id, next, second);
        QVERIFY(!b.isMissing());
        if (!secondReason.isEmpty()) {
            QCOMPARE(b["success"].asBool(), false);
            QCOMPARE(b["reason_en"].asText(), secondReason);
        } else {
            QCOMPARE(b["success"].asBool(), true);
            if (purchases == 1) QCOMPARE(b.toJson(), a.toJson());
        }
        const QList<int> after = s.gems(user);
        int spent = 0;
        for (int i = 0; i < 5; ++i)
            spent += before[i] - after[i];
        QCOMPARE(spent, purchases * p.price);
        QCOMPARE(byName(user, p.name).stock, p.stock - purchases);
    }

    // Refused purchases with a fresh key each cannot fill the store: fields no purchase has are
    // refused before the key is kept, and a kept key goes after a day.
    void keysKeepLittleForLittleTime_data() {
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("gemNum");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("kept");
        const QString id = QStringLiteral("1");
        QTest::newRow("huge allocation") << id << QLatin1Char('{') + QString(2000, QLatin1Char('1')) + QLatin1Char('}')
                                         << "The star allocation is not readable" << 0;
        QTest::newRow("huge product id") << QString(2000, QLatin1Char('7')) << "{0,0,0,0,0}"
                                         << "No such product" << 0;
        QTest::newRow("an ordinary refusal") << id << "{0,0,0,0,0}"
                                             << "The price of this product has changed" << 1;
    }
    void keysKeepLittleForLittleTime() {
        QFETCH(QString, productId);
        QFETCH(QString, gemNum);
        QFETCH(QString, reason);
        QFETCH(int, kept);
        const QString user = QStringLiteral("30028");
        Db db(s.database());
        db.run("DELETE FROM purchase_keys WHERE user_id = ?1", {user});
        const QString old = QDateTime::currentDateTime().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        db.run("INSERT INTO purchase_keys (user_id, key, request, answer, outcome, at) VALUES (?1, 'old', '', '{}', "
               "'', ?2)",
               {user, old});
        const JsonNode a = buyWithKey(user, productId, gemNum,
                                      QByteArray("fresh-") + QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY2(a["reason_en"].asText() == reason, qPrintable(a.toJson()));
        const qint64 rows =
            db.one("SELECT COUNT(*) FROM purchase_keys WHERE user_id = ?1 AND key <> 'old'", {user})[0].toLongLong();
        QCOMPARE(rows, qint64(kept));
        if (kept) QVERIFY(db.one("SELECT 1 FROM purchase_keys WHERE key = 'old'").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerShop)
#include "test_server_shop.moc"

// Purchases repeated under one idempotency key: answered once, stored once, kept briefly.
#include "test_server_shop_env.h"

class TestServerShopKeys : public ShopTestBase {
    Q_OBJECT

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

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
        QTest::newRow("an ordinary refusal") << id << "{0,0,0,0,0}" << QString::fromLatin1(kReasonNotThePrice) << 1;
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

QTEST_GUILESS_MAIN(TestServerShopKeys)
#include "test_server_shop_keys.moc"

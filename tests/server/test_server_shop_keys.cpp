// Purchases repeated under one idempotency key: answered once, stored once, kept briefly.
#include "test_server_shop_env.h"

#include "http/Log.h"

#include <QTemporaryFile>

#include <unistd.h>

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

    // The old keys are forgotten after the purchase's commit. When that fails (the disc refuses
    // the write, the connection drops), the purchase is stored all the same, and answered so.
    void aFailureAfterTheCommitIsNotTheBuyers() {
        const QString user = QStringLiteral("30029");
        Db db(s.database());
        const QString old = QDateTime::currentDateTime().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        db.run("INSERT INTO purchase_keys (user_id, key, request, answer, outcome, at) VALUES (?1, 'old', '', '{}', "
               "'', ?2)",
               {user, old});
        if (db.kind() == Db::Kind::Postgres)
            db.exec("CREATE FUNCTION sg_test_fault() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN RAISE EXCEPTION 'the disc refuses the write'; END $$; "
                    "CREATE TRIGGER sg_test_fault BEFORE DELETE ON purchase_keys "
                    "FOR EACH STATEMENT EXECUTE FUNCTION sg_test_fault();");
        else
            db.exec("CREATE TRIGGER sg_test_fault BEFORE DELETE ON purchase_keys "
                    "BEGIN SELECT RAISE(ABORT, 'the disc refuses the write'); END;");
        const Product p = byName(user, QStringLiteral("Gem pencil"));
        const QList<int> before = s.gems(user);
        const qint64 bought = db.one("SELECT COUNT(*) FROM purchases WHERE user_id = ?1", {user})[0].toLongLong();
        const JsonNode a = buyWithKey(user, p.id, spread(before, p.price), "after-commit");
        if (db.kind() == Db::Kind::Postgres)
            db.exec("DROP TRIGGER sg_test_fault ON purchase_keys; DROP FUNCTION sg_test_fault();");
        else
            db.exec("DROP TRIGGER sg_test_fault;");
        QVERIFY2(a["success"].asBool(), qPrintable(a.toJson()));
        int spent = 0;
        const QList<int> after = s.gems(user);
        for (int i = 0; i < 5; ++i)
            spent += before[i] - after[i];
        QCOMPARE(spent, p.price);
        QCOMPARE(byName(user, p.name).stock, p.stock - 1);
        QCOMPARE(db.one("SELECT COUNT(*) FROM purchases WHERE user_id = ?1", {user})[0].toLongLong(), bought + 1);
        QVERIFY(!db.one("SELECT 1 FROM purchase_keys WHERE key = 'after-commit'").isEmpty());
    }

    // A purchase that fails inside its transaction is stored in no part, and the log's line for it
    // names its user and key, so that an operator can match it to the client's retry. A store
    // that is down (here PostgreSQL's "connection failure") is answered "try again shortly".
    void aFailedPurchaseIsLoggedWithItsUserAndKey() {
        const QString user = QStringLiteral("30030");
        Db db(s.database());
        const bool pg = db.kind() == Db::Kind::Postgres;
        if (pg)
            db.exec("CREATE FUNCTION sg_test_fault() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN RAISE EXCEPTION 'the store went away' USING ERRCODE = '08006'; END $$; "
                    "CREATE TRIGGER sg_test_fault BEFORE INSERT ON purchases "
                    "FOR EACH ROW EXECUTE FUNCTION sg_test_fault();");
        else
            db.exec("CREATE TRIGGER sg_test_fault BEFORE INSERT ON purchases "
                    "BEGIN SELECT RAISE(ABORT, 'the disc refuses the write'); END;");
        const Product p = byName(user, QStringLiteral("Gem pencil"));
        const QList<int> before = s.gems(user);
        QStringList parts;
        for (int n : spread(before, p.price))
            parts.append(QString::number(n));
        const FormBody body = s.form({{"user_id", user},
                                      {"product_id", p.id},
                                      {"type", "coupon"},
                                      {"gem_num", QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')}})
                                  .form(true);
        httplib::Client c("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        const httplib::Headers headers{{"Idempotency-Key", "retry-me-7"},
                                       {"Cookie", s.sessionCookie(user).toStdString()}};
        QTemporaryFile log;
        QVERIFY(log.open());
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(log.handle(), 2);
        serverlog::setEnabled(true);
        auto r = c.Post(endpointPath(Endpoint::BuyItem), headers, body.body.constData(), std::size_t(body.body.size()),
                        body.contentType.constData());
        serverlog::setEnabled(false);
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        db.exec(pg ? "DROP TRIGGER sg_test_fault ON purchases; DROP FUNCTION sg_test_fault();"
                   : "DROP TRIGGER sg_test_fault;");
        QVERIFY(r);
        QCOMPARE(r->status, pg ? 503 : 500);
        QCOMPARE(r->has_header("Retry-After"), pg);
        log.seek(0);
        const QString lines = QString::fromUtf8(log.readAll());
        QVERIFY2(lines.contains(QStringLiteral("user=30030 error: ")) &&
                     lines.contains(QStringLiteral("key=retry-me-7")),
                 qPrintable(lines));
        QVERIFY(!lines.contains(QStringLiteral("stored=yes")));
        QCOMPARE(s.gems(user), before);
        QCOMPARE(byName(user, p.name).stock, p.stock);
    }
};

QTEST_GUILESS_MAIN(TestServerShopKeys)
#include "test_server_shop_keys.moc"

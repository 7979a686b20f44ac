// A school's orders, award reversals and year's end, through the store functions the console
// calls and the command-line verbs, with the app's own requests for what a student does; and
// the rows the store keeps as written.
#include "EndpointTable.h"
#include "test_server_admin_env.h"

class TestServerAdminOrders : public QObject, public AdminEnv {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        QVERIFY(openSchool());
    }

    // A product added as the console does, bought in the app's own request, then the queue.
    void ordersQueue() {
        store::Product p;
        p.type = QStringLiteral("Stationery");
        p.typeTc = QStringLiteral("文具");
        p.name = QStringLiteral("Pencil case");
        p.price = 3;
        p.stock = 2;
        p.once = true;
        const qint64 productId = store::saveProduct(*db, s.school(), p, idOf(QStringLiteral("head")));
        // Gems for amy from a staff award, so she can pay.
        {
            Db::Transaction tx(*db);
            awardGems(*db, idOf(QStringLiteral("amy")), Gems{2, 2, 0, 0, 0}, QStringLiteral("Helping"), {},
                      QStringLiteral("scan"), {}, {}, idOf(QStringLiteral("mrwu")));
            tx.commit();
        }
        const QString amy = idOf(QStringLiteral("amy"));
        const QString cookie = cookieOf(QStringLiteral("amy"));
        QVERIFY(!cookie.isEmpty());
        const JsonNode list =
            s.callAs(endpointPath(Endpoint::Shop), s.form({{"user_id", amy}, {"type", "coupon"}}), cookie);
        QCOMPARE(list["result"]["product"][0]["name"].asText(), QStringLiteral("Pencil case"));
        auto buy = [&] {
            return s
                .callAs(
                    endpointPath(Endpoint::BuyItem),
                    s.form({{"user_id", amy}, {"product_id", QString::number(productId)}, {"gem_num", "{2,1,0,0,0}"}}),
                    cookie)["success"]
                .asBool();
        };
        QVERIFY(buy());
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{0, 1, 0, 0, 0}));
        QList<store::Order> waiting = store::orders(*db, s.school(), {});
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting[0].studentLogin, QStringLiteral("amy"));
        QCOMPARE(waiting[0].className, QStringLiteral("4A"));
        QCOMPARE(waiting[0].product, QStringLiteral("Pencil case"));
        QCOMPARE(store::orders(*db, s.school(), {}, QStringLiteral("5A")).size(), 0); // the pick list of another class

        // A cancel gives back gems and stock and tells the student; the once-only rule lets her buy again.
        QCOMPARE(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))), std::nullopt);
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{2, 2, 0, 0, 0}));
        QCOMPARE(db->one("SELECT stock FROM products WHERE id = ?1", {productId}).value(0).toInt(), 2);
        QCOMPARE(
            db->one("SELECT COUNT(*) FROM records WHERE user_id = ?1 AND title_en = 'Refunded: Pencil case'", {amy})
                .value(0)
                .toInt(),
            1);
        QVERIFY(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))).has_value());
        QVERIFY(buy());
        waiting = store::orders(*db, s.school(), {});
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(store::handOver(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))), std::nullopt);
        QCOMPARE(store::orders(*db, s.school(), {}).size(), 0);
        QCOMPARE(store::orders(*db, s.school(), QStringLiteral("handed")).size(), 1);
        QVERIFY(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))).has_value());
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{0, 1, 0, 0, 0}));
        QVERIFY((*verb)({"export", "orders"}) == 0);
        QVERIFY(verb->outText.contains(",4A,1,amy,Amy Lam,Pencil case,\"{2,1,0,0,0}\",handed,"));
    }

    void awardReversal() {
        const QString bob = idOf(QStringLiteral("bob"));
        const QString wu = idOf(QStringLiteral("mrwu"));
        qint64 first = 0, second = 0;
        {
            Db::Transaction tx(*db);
            first = awardGems(*db, bob, Gems{0, 0, 3, 0, 0}, QStringLiteral("Maths"), {}, QStringLiteral("batch"), {},
                              {}, wu);
            second = awardGems(*db, bob, Gems{0, 0, 0, 4, 0}, QStringLiteral("Choir"), {}, QStringLiteral("kiosk"), {},
                               {}, wu);
            tx.commit();
        }
        store::AwardFilter f;
        f.giverId = wu;
        f.studentId = bob;
        QCOMPARE(store::awards(*db, s.school(), f).size(), 2);
        f.source = QStringLiteral("kiosk");
        QCOMPARE(store::awards(*db, s.school(), f).size(), 1);
        QVERIFY(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("  ")).has_value()); // no reason
        QCOMPARE(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("Wrong student")), std::nullopt);
        QCOMPARE(gemsOf(QStringLiteral("bob")), (QList<int>{0, 0, 0, 4, 0}));
        QCOMPARE(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("again")),
                 std::optional<QString>(QStringLiteral("This award was reversed already 此獎勵已撤回")));
        // The original stays, marked; the reversal is a row of its own.
        QCOMPARE(db->one("SELECT g2 FROM records WHERE id = ?1", {first}).value(0).toInt(), 3);
        QCOMPARE(db->one("SELECT COUNT(*) FROM records WHERE user_id = ?1 AND source = 'reversal' AND g2 = -3", {bob})
                     .value(0)
                     .toInt(),
                 1);
        f.source.clear();
        QVERIFY(store::awards(*db, s.school(), f).last().reversed);
        // Spent gems cannot be taken back.
        {
            Db::Transaction tx(*db);
            awardGems(*db, bob, Gems{0, 0, 0, -2, 0}, QStringLiteral("Redeemed: x"), {}, QStringLiteral("shop"));
            tx.commit();
        }
        const auto refused = store::reverseAward(*db, s.school(), second, wu, QStringLiteral("Mistake"));
        QVERIFY(refused && refused->contains(QLatin1String("below zero")));
        QCOMPARE(gemsOf(QStringLiteral("bob")), (QList<int>{0, 0, 0, 2, 0}));
        QVERIFY(db->one("SELECT COUNT(*) FROM audit WHERE action = 'award reversed'").value(0).toInt() == 1);
    }

    // The year's end: a dry run changes nothing; then 4A moves to 5A, and 5A, the last grade, leaves.
    void schoolYear() {
        QCOMPARE((*verb)({"year-end", "--dry-run"}), 0);
        QVERIFY2(verb->outText.contains("--map 4A=5A,5A="), qPrintable(verb->outText));
        const char* amyClass =
            "SELECT c.name FROM users u JOIN classes c ON c.code = u.class_code WHERE u.user_name = 'amy'";
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("4A"));
        QCOMPARE((*verb)({"year-end", "--map", "4A=5A,9Z=1A"}), 1);
        QVERIFY(verb->errText.contains("There is no class 9Z"));
        const int records = db->one("SELECT COUNT(*) FROM records").value(0).toInt();
        QCOMPARE((*verb)({"year-end", "--map", "4A=5A,5A=", "--reset-balances"}), 0);
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("5A"));
        QCOMPARE(db->one("SELECT disabled FROM users WHERE user_name = 'cat'").value(0).toInt(), 1);
        QCOMPARE(db->one("SELECT COUNT(*) FROM users WHERE identity > 2 AND (g0 <> 0 OR g1 <> 0 OR g2 <> 0 OR g3 <> 0 "
                         "OR g4 <> 0)")
                     .value(0)
                     .toInt(),
                 0);
        QVERIFY(db->one("SELECT COUNT(*) FROM records").value(0).toInt() > records); // the balances left as records
        QVERIFY(cookieOf(QStringLiteral("cat")).isEmpty());
    }

    // What was given, bought, handed over, reversed or done stays as written, whatever code
    // reaches the store: its own triggers refuse UPDATE and DELETE, and the row is unchanged.
    void keptRowsRefuseChange_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("change");
        for (const char* t : {"audit", "records", "purchases", "order_events", "award_reversals", "kiosk_scans"}) {
            QTest::newRow(QByteArray(t).append(" update").constData())
                << QByteArray(t) << QByteArray("UPDATE %1 SET id = id + 1000000 WHERE id = ?1");
            QTest::newRow(QByteArray(t).append(" delete").constData())
                << QByteArray(t) << QByteArray("DELETE FROM %1 WHERE id = ?1");
        }
    }
    void keptRowsRefuseChange() {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, change);
        const QByteArray first = "SELECT * FROM " + table + " ORDER BY id LIMIT 1";
        if (table == "kiosk_scans" && db->one(first.constData()).isEmpty()) { // no kiosk ran before: one scan
            db->run(
                "INSERT INTO kiosks (school_id, teacher_id, info, minutes, alloc, created_at) "
                "SELECT school_id, id, 'test', 5, '{1,0,0,0,0}', 0 FROM users WHERE is_admin = 1 ORDER BY id LIMIT 1");
            db->run(
                "INSERT INTO kiosk_scans (kiosk_id, student_id, at, record_id) SELECT (SELECT MAX(id) FROM kiosks), "
                "user_id, at, id FROM records ORDER BY id LIMIT 1");
        }
        const Row before = db->one(first.constData());
        QVERIFY2(!before.isEmpty(), "the tests before left a row to change");
        const QByteArray sql = QString::fromLatin1(change).arg(QLatin1String(table)).toLatin1();
        QString refusal;
        try {
            db->run(sql.constData(), {before.value(0)});
        } catch (const DbError& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QVERIFY2(refusal.contains(QLatin1String(table + " rows are kept as written")), qPrintable(refusal));
        QCOMPARE(db->one(first.constData()), before);
    }

    void auditTrail() {
        auditHolds({"product added", "order cancelled", "order handed over", "award reversed", "school year ended",
                    "purchase", "refund", "reversal", "kiosk"});
    }
};

QTEST_GUILESS_MAIN(TestServerAdminOrders)
#include "test_server_admin_orders.moc"

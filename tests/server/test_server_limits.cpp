// Hostile amounts: every gem count and running time past its maximum is refused with a reason,
// and no balance changes.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "http/Limits.h"
#include "store/Db.h"

#include <QDir>

class TestServerLimits : public QObject {
    Q_OBJECT
    ServerFixture s;

    QString dbPath() const { return s.database(); }
    QString firstProduct(const QString& user) {
        const JsonNode a = s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", user}, {"type", "coupon"}}));
        return a["result"]["product"][0]["product_id"].asText();
    }
    JsonNode buy(const QString& user, const QString& alloc) {
        return s.call(
            endpointPath(Endpoint::BuyItem),
            s.form({{"user_id", user}, {"product_id", firstProduct(user)}, {"type", "coupon"}, {"gem_num", alloc}}));
    }
    JsonNode addKiosk(const QString& alloc, const QString& minutes) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_id"), QStringLiteral("20002"));
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QStringLiteral("info"), QStringLiteral("Limits"));
        f.AddField(QStringLiteral("minute"), minutes); // text: a number past 32 bits
        f.AddField(QStringLiteral("gem_num"), alloc);
        f.AddField(QStringLiteral("password"), QStringLiteral("1234"));
        f.AddField(QStringLiteral("remark"), QString());
        return s.call(endpointPath(Endpoint::AddKiosk), f);
    }
    JsonNode scan(const QString& student, const QString& kiosk) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("teacher_user_id"), QStringLiteral("20002"));
        f.AddField(QStringLiteral("student_id"), student);
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QStringLiteral("kiosk_id"), kiosk);
        f.AddField(QStringLiteral("lang"), QStringLiteral("en"));
        return s.call(endpointPath(Endpoint::ScanKiosk), f);
    }

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

    void checkedArithmetic() {
        QCOMPARE(limits::add(std::numeric_limits<qint64>::max(), 1), std::nullopt);
        QCOMPARE(limits::mul(std::numeric_limits<qint64>::max() / 2, 3), std::nullopt);
        QCOMPARE(limits::total({1, 2, 3, 4, 5}), std::optional<qint64>(15));
        QCOMPARE(limits::total({std::numeric_limits<qint64>::max(), 1, 0, 0, 0}), std::nullopt);
        QCOMPARE(limits::balanceAfter(5, -6), std::nullopt);
        QCOMPARE(limits::balanceAfter(limits::kMaxBalancePerKind, 1), std::nullopt);
        QCOMPARE(limits::balanceAfter(limits::kMaxBalancePerKind - 1, 1), std::optional(limits::kMaxBalancePerKind));
    }

    void purchase_data() {
        QTest::addColumn<QString>("alloc");
        QTest::addColumn<QString>("reason");
        QTest::newRow("max each, sum wraps") << "{9223372036854775807,9223372036854775807,2,0,0}"
                                             << "Too many stars of one kind";
        QTest::newRow("max plus one wraps") << "{9223372036854775807,1,0,0,0}"
                                            << "Too many stars of one kind";
        QTest::newRow("one past the kind maximum") << "{1000001,0,0,0,0}"
                                                   << "Too many stars of one kind";
        QTest::newRow("min negative") << "{-9223372036854775808,0,0,0,0}"
                                      << "Allocated stars cannot be negative";
        QTest::newRow("past 64 bits") << "{99999999999999999999,0,0,0,0}"
                                      << "The star allocation is not readable";
    }
    void purchase() {
        QFETCH(QString, alloc);
        QFETCH(QString, reason);
        const QString user = QStringLiteral("30021");
        const QList<int> before = s.gems(user);
        QCOMPARE(before.size(), 5);
        const JsonNode a = buy(user, alloc);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["reason"].asText(), reason);
        QCOMPARE(s.gems(user), before);
    }

    void kioskSetup_data() {
        QTest::addColumn<QString>("alloc");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("reason"); // empty: accepted
        QTest::newRow("2^63-1 gems") << "[9223372036854775807,0,0,0,0]"
                                     << "30"
                                     << "A kiosk cannot award more than 100 gems of one kind";
        QTest::newRow("a million of each") << "[1000000,1000000,1000000,1000000,1000000]"
                                           << "43200"
                                           << "A kiosk cannot award more than 100 gems of one kind";
        QTest::newRow("one past the reward page's cap") << "[0,0,0,0,101]"
                                                        << "30"
                                                        << "A kiosk cannot award more than 100 gems of one kind";
        QTest::newRow("the reward page's cap") << "[100,100,100,100,100]"
                                               << "30"
                                               << "";
        QTest::newRow("2^63-1 minutes") << "[1,0,0,0,0]"
                                        << "9223372036854775807"
                                        << "A kiosk cannot run longer than 30 days";
        QTest::newRow("one past thirty days") << "[1,0,0,0,0]"
                                              << "43201"
                                              << "A kiosk cannot run longer than 30 days";
        QTest::newRow("thirty days") << "[1,0,0,0,0]"
                                     << "43200"
                                     << "";
    }
    void kioskSetup() {
        QFETCH(QString, alloc);
        QFETCH(QString, minutes);
        QFETCH(QString, reason);
        const JsonNode a = addKiosk(alloc, minutes);
        QCOMPARE(a["success"].asBool(), reason.isEmpty());
        QCOMPARE(a["kiosk_id"].asText().isEmpty(), !reason.isEmpty());
        if (!reason.isEmpty()) QCOMPARE(a["reason"].asText(), reason);
    }

    // A scan that would push a balance past its maximum is refused and changes nothing.
    void kioskBalanceCeiling() {
        const QString student = QStringLiteral("30022");
        const QString kiosk = addKiosk(QStringLiteral("[100,0,0,0,0]"), QStringLiteral("60"))["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        {
            Db db(dbPath());
            db.run("UPDATE users SET g0 = ?2 WHERE id = ?1", {student, limits::kMaxBalancePerKind - 99});
        }
        const QList<int> before = s.gems(student);
        const JsonNode a = scan(student, kiosk);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["msg"].asText(), QStringLiteral("This student holds the most gems of a kind the school allows"));
        QCOMPARE(s.gems(student), before);
        {
            Db db(dbPath());
            QCOMPARE(db.one("SELECT g0 FROM users WHERE id = ?1", {student})[0].toLongLong(),
                     limits::kMaxBalancePerKind - 99);
            db.run("UPDATE users SET g0 = 0 WHERE id = ?1", {student});
        }
        QCOMPARE(scan(student, kiosk)["success"].asBool(), true);
        QCOMPARE(s.gems(student)[0], 100);
    }

    // A kiosk stored before the cap with a million of each pays nothing out.
    void kioskStoredOverTheCap() {
        const QString kiosk = addKiosk(QStringLiteral("[1,0,0,0,0]"), QStringLiteral("60"))["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        Db(dbPath()).run("UPDATE kiosks SET alloc = ?2 WHERE id = ?1",
                         {kiosk, QStringLiteral("[1000000,1000000,1000000,1000000,1000000]")});
        const QList<int> before = s.gems(QStringLiteral("30024"));
        const JsonNode a = scan(QStringLiteral("30024"), kiosk);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["msg"].asText(), QStringLiteral("A kiosk cannot award more than 100 gems of one kind"));
        QCOMPARE(s.gems(QStringLiteral("30024")), before);
    }

    // A stored kiosk with a running time past 64 bits of seconds (from before the limits) is over.
    void kioskStoredHugeTime() {
        const QString kiosk = addKiosk(QStringLiteral("[1,0,0,0,0]"), QStringLiteral("60"))["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        {
            Db db(dbPath());
            db.run("UPDATE kiosks SET minutes = ?2 WHERE id = ?1", {kiosk, std::numeric_limits<qint64>::max() / 2});
        }
        const QList<int> before = s.gems(QStringLiteral("30023"));
        const JsonNode a = scan(QStringLiteral("30023"), kiosk);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["msg"].asText(), QStringLiteral("The kiosk's time is over"));
        QCOMPARE(s.gems(QStringLiteral("30023")), before);
    }

    void cleanupTestCase() {
        if (s.server) s.server->stop();
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "test_server_limits.moc"

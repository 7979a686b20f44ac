// The schema steps: an empty store, a store at the previous version and a first-release file
// without a version table all reach the newest schema with their data; a newer store is refused.
#include "ServerFixture.h"
#include "seed/Seed.h"
#include "store/Db.h"
#include "store/Schema.h"

class TestServerMigrations : public QObject {
    Q_OBJECT

    static bool hasTable(Db& db, const char* table) {
        try {
            db.select((QByteArray("SELECT COUNT(*) FROM ") + table).constData());
            return true;
        } catch (const DbError&) {
            return false;
        }
    }

    static bool hasColumn(Db& db, const char* probe) {
        try {
            db.select(probe);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    // Whether the step's work is in the store: its first table, for step 4 an audit row kept,
    // for step 5 the triggers that tell other processes of a change (PostgreSQL's only), for step 6
    // the column it adds, for step 7 the class each award keeps, for step 8 the index the console
    // pages a staff member's awards by, for step 10 the columns it adds, for step 11 its table, for step 12
    // the awards report's totals per day.
    static bool madeBy(Db& db, int step) {
        if (step == 2) return hasTable(db, "sessions");
        if (step == 3) return hasTable(db, "audit");
        if (step == 6) return hasColumn(db, "SELECT off_rankings FROM users LIMIT 1");
        if (step == 7) return hasTable(db, "records WHERE class_at_award IS NULL");
        if (step == 9) return hasTable(db, "guardians");
        if (step == 10) return hasColumn(db, "SELECT external_id, email FROM users LIMIT 1");
        if (step == 5)
            return db.kind() == Db::Kind::Postgres &&
                   db.one("SELECT COUNT(*) FROM pg_trigger WHERE tgname IN "
                          "('sessions_changed', 'users_changed', 'classes_changed')")[0]
                           .toInt() == 3;
        if (step == 11) return hasTable(db, "kiosk_scan_keys");
        if (step == 12) return hasTable(db, "award_days");
        if (step == 8)
            return db.one(db.kind() == Db::Kind::Postgres
                              ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'records_giver'"
                              : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'records_giver'")[0]
                       .toInt() == 1;
        db.run("INSERT INTO audit (at, actor, action, detail) VALUES ('2020-01-01 00:00:00', 't', 'probe', '')");
        try {
            db.run("DELETE FROM audit WHERE action = 'probe'");
            return false;
        } catch (const DbError&) {
            return true;
        }
    }

  private slots:
    void initTestCase() {
        if (const QString why = ServerFixture::unavailable(); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY(latestSchemaVersion() >= 2);
    }

    void migrate_data() {
        QTest::addColumn<int>("from");          // the version to build first; 0: nothing
        QTest::addColumn<bool>("dropVersions"); // as a first-release file, which has no version table
        QTest::addRow("empty store") << 0 << false;
        QTest::addRow("previous version") << latestSchemaVersion() - 1 << false;
        QTest::addRow("before the class each award keeps") << 6 << false;
        QTest::addRow("first release without version table") << 1 << true;
    }
    void migrate() {
        QFETCH(int, from);
        QFETCH(bool, dropVersions);
        ServerFixture f; // only for its store: the server is not started
        const QString where = ServerFixture::onPostgres() ? f.makePostgresDatabase() : f.database();
        {
            Db db(where);
            if (from > 0) {
                migrateSchema(db, from);
                QCOMPARE(schemaVersion(db), from);
                // What the next step makes is not there yet.
                QVERIFY(!madeBy(db, from + 1));
                db.run("INSERT INTO schools (id, name_en, name_tc) VALUES ('s1', 'One', 'One')");
                db.run(
                    "INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, g2, class_code) "
                    "VALUES ('30001', 's1', 'student01', 'x', 3, 'A', 'A', 7, '4A')");
                db.run("INSERT INTO records (user_id, title_en, at, g0, g1, g2, g3, g4, source) "
                       "VALUES ('30001', 'Before', '2020-01-01 00:00:00', 0, 0, 7, 0, 0, 'scan')");
                if (dropVersions) db.exec("DROP TABLE schema_version");
            }
            createSchema(db);
            QCOMPARE(schemaVersion(db), latestSchemaVersion());
            // A second start finds nothing to do.
            createSchema(db);
            QCOMPARE(
                db.one("SELECT COUNT(*) FROM schema_version WHERE version = ?1", {latestSchemaVersion()})[0].toInt(),
                1);
        }
        Db db(where); // as the next process would open it
        QVERIFY(hasTable(db, "sessions"));
        QVERIFY(hasTable(db, "login_failures"));
        QVERIFY(hasTable(db, "audit"));
        QVERIFY(madeBy(db, 4));
        QCOMPARE(madeBy(db, 5), db.kind() == Db::Kind::Postgres);
        QVERIFY(madeBy(db, 8));
        QVERIFY(madeBy(db, 9));
        QVERIFY(madeBy(db, 10));
        QVERIFY(madeBy(db, 11));
        QVERIFY(madeBy(db, 12));
        if (from > 0) {
            QCOMPARE(db.one("SELECT g2 FROM users WHERE id = '30001'").value(0).toLongLong(), 7);
            // An award from before step 7 keeps the class its student was in when the store was
            // upgraded, and stays as written.
            if (from < 7)
                QCOMPARE(db.one("SELECT class_at_award FROM records WHERE title_en = 'Before'").value(0).toString(),
                         QStringLiteral("4A"));
            QVERIFY_THROWS_EXCEPTION(DbError, db.run("UPDATE records SET class_at_award = '5A'"));
            // The totals per day are filled from the awards already kept.
            QCOMPARE(db.one("SELECT g2, n, class_code FROM award_days WHERE day = '2020-01-01'"),
                     (Row{qint64(7), qint64(1), from < 7 ? QStringLiteral("4A") : QString()}));
        }
        // Keys are made by the store on both: two inserts, two ids.
        const qint64 a = db.insert("INSERT INTO login_failures (key, at) VALUES ('k', 1)");
        const qint64 b = db.insert("INSERT INTO login_failures (key, at) VALUES ('k', 2)");
        QVERIFY(a > 0);
        QCOMPARE(b, a + 1);
    }

    void newerStoreRefused() {
        ServerFixture f;
        const QString where = ServerFixture::onPostgres() ? f.makePostgresDatabase() : f.database();
        Db db(where);
        createSchema(db);
        db.run("INSERT INTO schema_version (version) VALUES (?1)", {latestSchemaVersion() + 1});
        QVERIFY_THROWS_EXCEPTION(DbError, createSchema(db));
    }

    // A first-release data folder serves its accounts after the upgrade.
    void serverStartsOnPreviousVersion() {
        ServerFixture f;
        const QString where = ServerFixture::onPostgres() ? f.makePostgresDatabase() : f.database();
        {
            Db db(where);
            migrateSchema(db, 1);
        }
        f.store = ServerFixture::onPostgres() ? where : QString();
        QVERIFY(f.start());
        const auto [answer, cookie] = f.login(QStringLiteral("student01"), QString::fromLatin1(kDemoPassword));
        QVERIFY(answer["success"].asBool());
        QVERIFY(!cookie.isEmpty());
        Db db(where);
        QCOMPARE(schemaVersion(db), latestSchemaVersion());
        QCOMPARE(db.one("SELECT COUNT(*) FROM sessions")[0].toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerMigrations)
#include "test_server_migrations.moc"

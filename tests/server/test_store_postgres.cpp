// The PostgreSQL store's pool: more threads at once than the server lets this account connect
// all get their statements run (on the connections the pool already has), and a statement's
// text is what runs even when its buffer is reused for other text.
#include "store/Db.h"

#include <QCoreApplication>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

class TestStorePostgres : public QObject {
    Q_OBJECT
    QString admin_;
    QString name_; // the role and its database
    QString address_;

  private slots:
    void initTestCase() {
        admin_ = qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES");
        if (admin_.isEmpty())
            QSKIP("PostgreSQL store skipped: SCHOOLGEMS_TEST_POSTGRES is not set "
                  "(scripts/with-postgres starts a cluster and sets it)");
        name_ = QStringLiteral("sg_pool_%1").arg(QCoreApplication::applicationPid());
        Db a(admin_);
        // A role the server lets open three connections at most (a superuser has no limit).
        a.exec(("CREATE ROLE " + name_ + " LOGIN CONNECTION LIMIT 3").toUtf8().constData());
        a.exec(("CREATE DATABASE " + name_ + " OWNER " + name_).toUtf8().constData());
        QUrl url(admin_);
        QUrlQuery q(url);
        q.removeAllQueryItems(QStringLiteral("user"));
        q.addQueryItem(QStringLiteral("user"), name_);
        url.setQuery(q);
        url.setPath(QLatin1Char('/') + name_);
        address_ = url.toString();
    }

    // After each test: the server ends a closed connection's backend a moment later, and until
    // then it counts against the role's limit of three, so the next test waits for them to go.
    void cleanup() {
        if (name_.isEmpty()) return;
        Db a(admin_);
        QTRY_VERIFY_WITH_TIMEOUT(
            a.one("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ?1", {name_})[0].toLongLong() == 0, 10000);
    }

    void cleanupTestCase() {
        if (name_.isEmpty()) return;
        Db a(admin_);
        a.exec(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").toUtf8().constData());
        a.exec(("DROP ROLE IF EXISTS " + name_).toUtf8().constData());
    }

    // Transactions committing side by side, a few of which the database aborts (as a full disc
    // would): those fail, and only those; every other one is stored, and nothing of the failed.
    void aFailingTransactionFailsAlone() {
        Db db(address_);
        db.exec("CREATE TABLE f (id SERIAL PRIMARY KEY, v TEXT NOT NULL); CREATE TABLE trap (id SERIAL PRIMARY KEY);"
                "CREATE FUNCTION trap_refuses() RETURNS trigger LANGUAGE plpgsql AS "
                "$$ BEGIN RAISE EXCEPTION 'disk full' USING ERRCODE = '53100'; END $$;"
                "CREATE TRIGGER trap_refuses BEFORE INSERT ON trap FOR EACH ROW EXECUTE FUNCTION trap_refuses();");
        constexpr int kThreads = 3, kEach = 30;
        std::vector<QStringList> stored(kThreads);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    const QString v = QStringLiteral("%1-%2").arg(t).arg(i);
                    const bool trapped = i % 7 == 1;
                    bool committed = false;
                    try {
                        Db::Transaction tx(db);
                        db.insert("INSERT INTO f (v) VALUES (?1)", {v});
                        if (trapped) db.insert("INSERT INTO trap DEFAULT VALUES");
                        tx.commit();
                        committed = true;
                        stored[std::size_t(t)].append(v);
                    } catch (const std::exception&) {
                    }
                    if (committed == trapped) ++wrong;
                }
            });
        for (auto& th : threads)
            th.join();
        QCOMPARE(wrong.load(), 0);
        QStringList want, have;
        for (const auto& s : stored)
            want += s;
        for (const Row& r : db.select("SELECT v FROM f"))
            have.append(r[0].toString());
        want.sort();
        have.sort();
        QCOMPARE(have, want);
    }

    void moreThreadsThanTheServerAllowsConnections() {
        Db db(address_);
        db.exec("CREATE TABLE t (id SERIAL PRIMARY KEY, v INTEGER NOT NULL)");
        constexpr int kThreads = 12, kEach = 5;
        std::atomic<int> failures{0};
        std::string firstError;
        std::mutex m;
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                for (int k = 0; k < kEach; ++k) {
                    try {
                        // Each statement holds its connection a while, so the threads overlap.
                        db.one("SELECT pg_sleep(0.02)");
                        Db::Transaction tx(db);
                        db.insert("INSERT INTO t (v) VALUES (?1)", {i});
                        tx.commit();
                    } catch (const std::exception& e) {
                        std::lock_guard lock(m);
                        if (failures++ == 0) firstError = e.what();
                    }
                }
            });
        for (auto& t : threads)
            t.join();
        QVERIFY2(failures == 0, firstError.c_str());
        QCOMPARE(db.one("SELECT COUNT(*) FROM t")[0].toLongLong(), qint64(kThreads * kEach));
        // The limit held: the pool never had more than the server allowed.
        QVERIFY(db.one("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = current_user")[0].toLongLong() <= 3);
    }

    void aReusedBufferRunsItsNewText() {
        Db db(address_);
        char sql[64];
        std::snprintf(sql, sizeof sql, "SELECT ?1 + 1");
        QCOMPARE(db.one(sql, {1})[0].toLongLong(), qint64(2));
        std::snprintf(sql, sizeof sql, "SELECT ?1 * 10");
        QCOMPARE(db.one(sql, {3})[0].toLongLong(), qint64(30));
        std::snprintf(sql, sizeof sql, "SELECT ?1 + 1");
        QCOMPARE(db.one(sql, {5})[0].toLongLong(), qint64(6));
    }
};

QTEST_GUILESS_MAIN(TestStorePostgres)
#include "test_store_postgres.moc"

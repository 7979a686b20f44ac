// The SQLite store's connections: reads go on while a transaction holds the writer and see only
// what was committed, a transaction sees its own changes, writers take turns, and a statement's
// text is what runs even when its buffer is reused for other text.
#include "store/Db.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

class TestStoreSqlite : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<Db> db_;

    qint64 count() { return db_->one("SELECT COUNT(*) FROM t")[0].toLongLong(); }

  private slots:
    void init() {
        db_.reset();
        QFile::remove(dir_.filePath(QStringLiteral("s.sqlite")));
        db_ = std::make_unique<Db>(dir_.filePath(QStringLiteral("s.sqlite")));
        db_->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
    }

    void readsDoNotWaitForAnOpenTransaction() {
        std::promise<void> inserted, release;
        auto writer = std::async(std::launch::async, [&] {
            Db::Transaction tx(*db_);
            db_->insert("INSERT INTO t (v) VALUES (?1)", {QStringLiteral("a")});
            // Its own reads see the change before commit.
            const qint64 seen = db_->one("SELECT COUNT(*) FROM t")[0].toLongLong();
            inserted.set_value();
            release.get_future().wait();
            tx.commit();
            return seen;
        });
        inserted.get_future().wait();
        auto reader = std::async(std::launch::async, [&] { return count(); });
        const bool answered = reader.wait_for(5s) == std::future_status::ready; // not behind the writer
        release.set_value();
        QVERIFY(answered);
        QCOMPARE(reader.get(), 0); // nothing committed yet
        QCOMPARE(writer.get(), 1);
        QCOMPARE(count(), 1);
    }

    void rolledBackChangesAreGoneAndTheWriterFree() {
        {
            Db::Transaction tx(*db_);
            db_->run("INSERT INTO t (v) VALUES ('x')");
        }
        QCOMPARE(count(), 0);
        // Another thread can write at once: the rollback gave the writer back.
        auto other = std::async(std::launch::async, [&] { return db_->run("INSERT INTO t (v) VALUES ('y')"); });
        QCOMPARE(other.wait_for(5s), std::future_status::ready);
        QCOMPARE(other.get(), 1);
        QCOMPARE(count(), 1);
    }

    void writersTakeTurnsAndEveryChangeIsKept() {
        constexpr int kThreads = 8, kEach = 50;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    Db::Transaction tx(*db_);
                    const qint64 n = db_->one("SELECT COUNT(*) FROM t")[0].toLongLong();
                    db_->insert("INSERT INTO t (v) VALUES (?1)", {QString::number(n)});
                    tx.commit();
                }
            });
        for (auto& th : threads)
            th.join();
        QCOMPARE(count(), kThreads * kEach);
        // Each transaction read the count of the one before: no two saw the same.
        QCOMPARE(db_->one("SELECT COUNT(DISTINCT v) FROM t")[0].toLongLong(), kThreads * kEach);
    }

    // Transactions that end together commit together: whatever the interleaving, each commit
    // that returns is stored and visible at once, and a rollback or a commit that fails leaves
    // nothing. A few transactions break a deferred reference, which only the group's commit
    // notices; or a few make SQLite roll back the whole group's transaction, as a full disc does,
    // and those fail, and only those: the others of their group are stored and told so.
    void everyCommitThatReturnedIsStoredAndNothingElse_data() {
        QTest::addColumn<bool>("rollsBack");
        QTest::newRow("a deferred reference broken") << false;
        QTest::newRow("a member rolls the group back") << true;
    }
    void everyCommitThatReturnedIsStoredAndNothingElse() {
        QFETCH(bool, rollsBack);
        db_->exec(
            "CREATE TABLE c (id INTEGER PRIMARY KEY, t_id INTEGER REFERENCES t(id) DEFERRABLE INITIALLY DEFERRED);"
            "CREATE TABLE trap (id INTEGER PRIMARY KEY);"
            "CREATE TRIGGER trap_rolls_back BEFORE INSERT ON trap BEGIN SELECT RAISE(ROLLBACK, 'disc full'); END;");
        constexpr int kThreads = 8, kEach = 60;
        std::vector<QStringList> stored(kThreads);
        std::atomic<int> unseen{0}, brokenCommitted{0}, innocentFailed{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    const QString v = QStringLiteral("%1-%2").arg(t).arg(i);
                    if (i % 4 == 3) { // a write of its own between transactions
                        db_->insert("INSERT INTO t (v) VALUES (?1)", {v});
                        stored[std::size_t(t)].append(v);
                        continue;
                    }
                    const bool broken = !rollsBack && i % 7 == 1, trapped = rollsBack && i % 7 == 1;
                    bool committed = false;
                    try {
                        Db::Transaction tx(*db_);
                        db_->insert("INSERT INTO t (v) VALUES (?1)", {v});
                        if (i % 5 == 0) throw std::runtime_error("given up");
                        if (broken) db_->insert("INSERT INTO c (t_id) VALUES (-1)");
                        // Reads of its own inside, whose answers must hold when it runs again.
                        db_->one("SELECT COUNT(*) FROM t");
                        if (trapped) db_->insert("INSERT INTO trap DEFAULT VALUES");
                        tx.commit();
                        committed = true;
                        if (broken || trapped) ++brokenCommitted;
                        stored[std::size_t(t)].append(v);
                        // Read at once by another connection.
                        if (db_->one("SELECT COUNT(*) FROM t WHERE v = ?1", {v})[0].toLongLong() != 1) ++unseen;
                    } catch (const std::exception&) {
                    }
                    if (!committed && !broken && !trapped && i % 5 != 0) ++innocentFailed;
                }
            });
        for (auto& th : threads)
            th.join();
        QCOMPARE(brokenCommitted.load(), 0);
        // Those after a broken one in its group read what it wrote, which is not stored: they
        // may fail with it. Before a member that rolls back there is nothing of it to read.
        if (rollsBack) QCOMPARE(innocentFailed.load(), 0);
        QCOMPARE(unseen.load(), 0);
        QStringList want, have;
        for (const auto& s : stored)
            want += s;
        for (const Row& r : db_->select("SELECT v FROM t"))
            have.append(r[0].toString());
        want.sort();
        have.sort();
        QCOMPARE(have, want);
        QCOMPARE(db_->one("SELECT COUNT(*) FROM c")[0].toLongLong(), 0);
        // The writer is free and whole afterwards.
        Db::Transaction tx(*db_);
        db_->insert("INSERT INTO t (v) VALUES ('after')");
        tx.commit();
        QCOMPARE(db_->one("SELECT COUNT(*) FROM t WHERE v = 'after'")[0].toLongLong(), 1);
    }

    // The log is copied into the file as it grows, and does not grow without end while readers
    // keep reading: in steady use a school's disc would otherwise fill with it.
    void theLogIsCheckpointedAndStartsAgainUnderSteadyLoad() {
        const QString file = dir_.filePath(QStringLiteral("s.sqlite"));
        const qint64 fileBefore = QFileInfo(file).size();
        std::atomic<bool> done{false};
        std::vector<std::thread> readers;
        for (int r = 0; r < 4; ++r)
            readers.emplace_back([&] {
                while (!done) // short reads, as a server's are
                    db_->one("SELECT id FROM t WHERE id = 1");
            });
        const QString big(7000, QLatin1Char('x')); // two pages a row
        constexpr int kRows = 8000;                // some 64 MiB of log written
        for (int i = 0; i < kRows; ++i)
            db_->insert("INSERT INTO t (v) VALUES (?1)", {big});
        done = true;
        for (auto& th : readers)
            th.join();
        const qint64 log = QFileInfo(file + QStringLiteral("-wal")).size();
        QVERIFY2(log < 56ll << 20, qPrintable(QStringLiteral("log of %1 bytes").arg(log)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > fileBefore + (8ll << 20), 10000);
        QCOMPARE(count(), kRows);
    }

    void writeStatementsOutsideATransaction() {
        const qint64 id = db_->insert("INSERT INTO t (v) VALUES ('a')");
        QCOMPARE(db_->run("UPDATE t SET v = 'b' WHERE id = ?1", {id}), 1);
        QCOMPARE(db_->run("UPDATE t SET v = 'c' WHERE id = ?1", {id + 1}), 0);
        QCOMPARE(db_->one("SELECT v FROM t WHERE id = ?1", {id})[0].toString(), QStringLiteral("b"));
    }

    void reusedBufferRunsItsNewText() {
        db_->run("INSERT INTO t (v) VALUES ('one')");
        char sql[64];
        std::snprintf(sql, sizeof sql, "SELECT COUNT(*) FROM t");
        QCOMPARE(db_->one(sql)[0].toLongLong(), 1);
        std::snprintf(sql, sizeof sql, "SELECT v FROM t");
        QCOMPARE(db_->one(sql)[0].toString(), QStringLiteral("one"));
    }

    void aFailedStatementLeavesTheConnectionUsable() {
        QVERIFY_THROWS_EXCEPTION(DbError, db_->run("INSERT INTO t (v) VALUES (NULL)"));
        QVERIFY_THROWS_EXCEPTION(DbError, db_->select("SELECT nothing FROM t"));
        QCOMPARE(db_->run("INSERT INTO t (v) VALUES ('ok')"), 1);
        QCOMPARE(count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreSqlite)
#include "test_store_sqlite.moc"

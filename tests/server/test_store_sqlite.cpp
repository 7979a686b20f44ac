// The SQLite store's connections: reads go on while a transaction holds the writer and see only
// what was committed, a transaction sees its own changes, writers take turns, and a statement's
// text is what runs even when its buffer is reused for other text.
#include "store/Db.h"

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

// The embedded store: one SQLite file in WAL mode, so readers never wait for the writer. A pool
// of reader connections runs read-only statements in parallel; one writer connection takes
// every statement that changes something and every transaction, behind a gate that a
// transaction holds from its start to its end (SQLite has one writer per file anyway, and a
// gate hands over faster than its busy handler's sleeps). Each connection keeps its statements
// prepared. Commits sync at checkpoints only (synchronous=NORMAL): see the README for what that
// means for a power cut.
//
// Transactions that end while others wait for the writer commit as a group: each runs in a
// savepoint of one outer transaction, and the last of the group commits for all of them. Most
// of a commit is writing its pages to the WAL, and a group's transactions change the same
// pages, so a group writes each page once. No transaction returns from its commit before the
// group's commit is done, and a failed group commit fails every transaction in it, so nothing
// is reported stored that is not.
#include "store/Db.h"
#include "store/FifoGate.h"
#include "store/SqliteConn.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {
using namespace sqlitestore;

// WAL pages after which a checkpoint is started (SQLite's own default threshold).
constexpr int kCheckpointPages = 1000;
// WAL pages past which the log is made to start again from its beginning (32 MiB).
constexpr int kRestartPages = 8192;
// What a transaction hears when SQLite itself rolled its group back.
constexpr const char* kLost = "the store's transaction was lost";
// Transactions in one group at most, so the first of a group waits a few milliseconds at most.
constexpr int kGroupMost = 32;

class SqliteBackend final : public DbBackend {
  public:
    explicit SqliteBackend(const QString& path) : path_(path), writer_(path, true) {
        writer_.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
        maxReaders_ = int(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
        // Checkpoints (which sync the file) run on a thread of their own, not in the commit
        // that happens to pass the threshold while it holds the writer.
        checkpointer_ = std::make_unique<SqliteConn>(path, false);
        // A connection takes up the WAL at its first read; until then a checkpoint on it does nothing.
        checkpointer_->exec("SELECT 1 FROM sqlite_master LIMIT 1;");
        // Its waits for readers hold the writer: a few milliseconds, then it gives up until next time.
        sqlite3_busy_handler(checkpointer_->db, &SqliteBackend::briefly, nullptr);
        sqlite3_wal_hook(writer_.db, &SqliteBackend::walGrew, this);
        checkpointThread_ = std::thread([this] { checkpoints(); });
    }
    ~SqliteBackend() override {
        {
            std::lock_guard lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWanted_.notify_one();
        checkpointThread_.join();
        sqlite3_wal_hook(writer_.db, nullptr, nullptr);
    }

    void exec(const char* sql) override {
        Writing w(*this);
        writer_.exec(sql);
    }

    QList<Row> select(const char* sql, const QVariantList& args, int* changed) override {
        if (!inTransaction()) {
            Reader r(*this);
            sqlite3_stmt* s = r.conn->prepared(sql);
            if (sqlite3_stmt_readonly(s)) return r.conn->run(s, args, changed);
        }
        Writing w(*this);
        return writer_.run(writer_.prepared(sql), args, changed);
    }

    qint64 insert(const char* sql, const QVariantList& args) override {
        Writing w(*this);
        writer_.run(writer_.prepared(sql), args, nullptr);
        return sqlite3_last_insert_rowid(writer_.db);
    }

    // The writer is this thread's from its savepoint until it is released or rolled back.
    void begin() override {
        writeMutex_.lock();
        try {
            // An error can roll back the whole outer transaction (SQLite does so on a full
            // disk, for one): the group it held has failed.
            if (group_ && sqlite3_get_autocommit(writer_.db)) endGroup(DbError(kLost));
            if (!group_) {
                writer_.run(writer_.prepared("BEGIN IMMEDIATE"), {}, nullptr);
                group_ = std::make_shared<Group>();
            }
            writer_.run(writer_.prepared("SAVEPOINT sg_tx"), {}, nullptr);
        } catch (...) {
            finishGroup();
            release();
            throw;
        }
        owner_.store(std::this_thread::get_id());
    }
    void commit() override {
        writer_.run(writer_.prepared("RELEASE sg_tx"), {}, nullptr);
        const std::shared_ptr<Group> group = group_;
        ++group->members;
        if (group->members < kGroupMost && !sqlite3_get_autocommit(writer_.db) && writeMutex_.contended()) {
            // The writer goes to the next in line, which carries the group on or, when it
            // writes outside a transaction, commits it first.
            release();
            std::unique_lock lock(groupMutex_);
            groupDone_.wait(lock, [&] { return group->done; });
            if (group->failure) std::rethrow_exception(group->failure);
            return;
        }
        finishGroup();
        release();
        if (group->failure) std::rethrow_exception(group->failure);
    }
    void rollback() override {
        // A transaction whose group commit failed has been told so and holds nothing.
        if (!inTransaction()) return;
        struct Release {
            SqliteBackend& b;
            ~Release() {
                // The rest of the group is kept: committed now when nobody carries it on.
                if (!b.writeMutex_.contended()) b.finishGroup();
                b.release();
            }
        } r{*this};
        if (sqlite3_get_autocommit(writer_.db)) {
            endGroup(DbError(kLost));
            return;
        }
        writer_.run(writer_.prepared("ROLLBACK TO sg_tx"), {}, nullptr);
        writer_.run(writer_.prepared("RELEASE sg_tx"), {}, nullptr);
    }
    // BEGIN IMMEDIATE already keeps every other writer out.
    void lockStore() override {}

  private:
    static int briefly(void*, int tries) {
        if (tries >= 20) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return 1;
    }
    // After each commit, on the writer's thread.
    static int walGrew(void* self, sqlite3*, const char*, int pages) {
        auto* b = static_cast<SqliteBackend*>(self);
        if (pages >= kCheckpointPages) {
            {
                std::lock_guard lock(b->checkpointMutex_);
                b->checkpointDue_ = true;
            }
            b->checkpointWanted_.notify_one();
        }
        return SQLITE_OK;
    }
    void checkpoints() {
        std::unique_lock lock(checkpointMutex_);
        for (;;) {
            checkpointWanted_.wait(lock, [&] { return stopping_ || checkpointDue_; });
            if (stopping_) return;
            checkpointDue_ = false;
            lock.unlock();
            // Passive: copies what no reader still needs and never waits for the writer.
            int logged = 0;
            sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, nullptr);
            // The log starts again from its beginning only at a commit that finds it all
            // copied, which steady load never leaves time for: past a size, the rest is copied
            // with the writer held, and the readers get a moment to move off the log.
            if (logged >= kRestartPages) {
                writeMutex_.lock();
                finishGroup();
                sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
                release();
            }
            lock.lock();
        }
    }

    // What the transactions of one group learn of its commit.
    struct Group {
        int members = 0; // transactions released into it so far
        bool done = false;
        std::exception_ptr failure;
    };

    // With the writer held: commits the open group, if any, and tells its transactions.
    void finishGroup() {
        if (!group_) return;
        try {
            if (sqlite3_get_autocommit(writer_.db)) throw DbError(kLost);
            writer_.run(writer_.prepared("COMMIT"), {}, nullptr);
            endGroup({});
        } catch (const DbError& e) {
            if (!sqlite3_get_autocommit(writer_.db)) {
                try {
                    writer_.run(writer_.prepared("ROLLBACK"), {}, nullptr);
                } catch (const DbError&) {
                }
            }
            endGroup(e);
        }
    }
    void endGroup(std::optional<DbError> failure) {
        const std::shared_ptr<Group> group = std::move(group_);
        if (!group) return;
        std::lock_guard lock(groupMutex_);
        if (failure) group->failure = std::make_exception_ptr(*failure);
        group->done = true;
        ended_ = true;
    }
    // Wakes the transactions of ended groups, after the writer has gone on: the wake-ups are
    // system calls the next transaction need not wait for.
    void tellGroups() {
        {
            std::lock_guard lock(groupMutex_);
            if (!ended_) return;
            ended_ = false;
        }
        groupDone_.notify_all();
    }

    bool inTransaction() const { return owner_.load() == std::this_thread::get_id(); }
    // Gives the writer up, then wakes the transactions of any group that ended meanwhile.
    void release() {
        owner_.store(std::thread::id());
        writeMutex_.unlock();
        tellGroups();
    }

    // The writer for one statement: already this thread's inside its transaction, else taken
    // for the statement alone, which commits on its own once the group before it has.
    struct Writing {
        SqliteBackend& b;
        bool took;
        explicit Writing(SqliteBackend& backend) : b(backend), took(!backend.inTransaction()) {
            if (!took) return;
            b.writeMutex_.lock();
            b.finishGroup();
        }
        ~Writing() {
            if (!took) return;
            b.release();
        }
    };

    struct Reader {
        SqliteBackend& b;
        std::unique_ptr<SqliteConn> conn;
        explicit Reader(SqliteBackend& backend) : b(backend), conn(backend.takeReader()) {}
        ~Reader() { b.giveBack(std::move(conn)); }
    };

    std::unique_ptr<SqliteConn> takeReader() {
        {
            std::unique_lock lock(poolMutex_);
            poolFree_.wait(lock, [&] { return !idle_.empty() || opened_ < maxReaders_; });
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
            ++opened_;
        }
        try {
            // Opened outside the pool's lock: the file is read while opening.
            auto c = std::make_unique<SqliteConn>(path_, false);
            c->exec("PRAGMA foreign_keys = ON;");
            return c;
        } catch (...) {
            std::lock_guard lock(poolMutex_);
            --opened_;
            poolFree_.notify_one();
            throw;
        }
    }
    void giveBack(std::unique_ptr<SqliteConn> c) {
        {
            std::lock_guard lock(poolMutex_);
            idle_.push_back(std::move(c));
        }
        poolFree_.notify_one();
    }

    const QString path_;
    SqliteConn writer_;
    FifoGate writeMutex_;
    std::atomic<std::thread::id> owner_{};
    std::shared_ptr<Group> group_; // the open group; only the writer's holder touches it
    std::mutex groupMutex_;
    std::condition_variable groupDone_;
    bool ended_ = false; // a group has ended whose transactions are not woken yet

    std::unique_ptr<SqliteConn> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    bool stopping_ = false;
    std::thread checkpointThread_;

    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<SqliteConn>> idle_;
    int opened_ = 0;
    int maxReaders_ = 4;
};
} // namespace

std::unique_ptr<DbBackend> openSqlite(const QString& path) {
    // SQLite's memory statistics put one process-wide mutex around every allocation, which
    // the readers and the writer then take in turn; nothing here reads them.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return std::make_unique<SqliteBackend>(path);
}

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
// group's commit is done, so nothing is reported stored that is not. When the group's
// transaction is lost (one member's statement made SQLite roll it back, or its commit failed),
// each member runs again alone (SqliteReplay.h), so that only a member at fault fails.
#include "store/Db.h"
#include "store/FifoGate.h"
#include "store/SqliteConn.h"
#include "store/SqliteReaders.h"
#include "store/SqliteReplay.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using namespace sqlitestore;

// What a transaction hears when SQLite itself rolled its group back.
constexpr const char* kLost = "the store's transaction was lost";
// Transactions in one group at most, so the first of a group waits a few milliseconds at most.
constexpr int kGroupMost = 32;

class SqliteBackend final : public DbBackend {
  public:
    explicit SqliteBackend(const QString& path) : readers_(path), writer_(path, true) {
        writer_.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
        // Checkpoints (which sync the file) run on a thread of their own, not in the commit
        // that happens to pass the threshold while it holds the writer.
        checkpointer_ = std::make_unique<Checkpointer>(path, writer_.db, [this](const std::function<void()>& f) {
            writeMutex_.lock();
            finishGroup();
            f();
            release();
        });
    }
    ~SqliteBackend() override { checkpointer_.reset(); }

    // Inside a transaction each statement is noted with what it gave, so that the transaction
    // can run again should its group be lost (SqliteReplay.h).
    void exec(const char* sql) override {
        if (inTransaction()) return void(runLogged(writer_, transactionLog(), Step::Kind::Script, sql, {}));
        Writing w(*this);
        writer_.exec(sql);
    }

    QList<Row> select(const char* sql, const QVariantList& args, int* changed) override {
        if (inTransaction()) {
            const Step& st = runLogged(writer_, transactionLog(), Step::Kind::Rows, sql, args);
            if (changed) *changed = sqlite3_changes(writer_.db);
            return st.rows;
        }
        {
            ReaderPool::Lease r(readers_);
            sqlite3_stmt* s = r.conn->prepared(sql);
            if (sqlite3_stmt_readonly(s)) return r.conn->run(s, args, changed);
        }
        Writing w(*this);
        return writer_.run(writer_.prepared(sql), args, changed);
    }

    qint64 insert(const char* sql, const QVariantList& args) override {
        if (inTransaction()) {
            runLogged(writer_, transactionLog(), Step::Kind::Insert, sql, args);
            return sqlite3_last_insert_rowid(writer_.db);
        }
        Writing w(*this);
        writer_.run(writer_.prepared(sql), args, nullptr);
        return sqlite3_last_insert_rowid(writer_.db);
    }

    // The writer is this thread's from its savepoint until it is released or rolled back.
    void begin() override {
        writeMutex_.lock();
        try {
            // An error can roll back the whole outer transaction (SQLite does so on a full
            // disk, for one): the group it held runs again.
            if (group_ && sqlite3_get_autocommit(writer_.db)) runGroupAgain();
            if (!group_) {
                writer_.run(writer_.prepared("BEGIN IMMEDIATE"), {}, nullptr);
                group_ = std::make_shared<Group>();
            }
            writer_.run(writer_.prepared("SAVEPOINT sg_tx"), {}, nullptr);
            log_.clear();
        } catch (...) {
            finishGroup();
            release();
            throw;
        }
        owner_.store(std::this_thread::get_id());
    }
    void commit() override {
        transactionLog(); // its group is still whole
        writer_.run(writer_.prepared("RELEASE sg_tx"), {}, nullptr);
        const std::shared_ptr<Group> group = group_;
        const std::size_t me = group->logs.size();
        group->logs.push_back(std::move(log_));
        group->outcomes.emplace_back();
        log_.clear();
        if (int(me) + 1 < kGroupMost && !sqlite3_get_autocommit(writer_.db) && writeMutex_.contended()) {
            // The writer goes to the next in line, which carries the group on or, when it
            // writes outside a transaction, commits it first.
            release();
            std::unique_lock lock(groupMutex_);
            groupDone_.wait(lock, [&] { return group->done; });
        } else {
            finishGroup();
            release();
        }
        if (const std::exception_ptr e = group->outcomes[me]) std::rethrow_exception(e);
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
        if (sqlite3_get_autocommit(writer_.db)) return runGroupAgain();
        writer_.run(writer_.prepared("ROLLBACK TO sg_tx"), {}, nullptr);
        writer_.run(writer_.prepared("RELEASE sg_tx"), {}, nullptr);
    }
    // BEGIN IMMEDIATE already keeps every other writer out.
    void lockStore() override {}

  private:
    // What the transactions of one group learn of its commit.
    struct Group {
        bool done = false;
        std::vector<Steps> logs;                  // each transaction released into it, in turn
        std::vector<std::exception_ptr> outcomes; // each one's failure, if it failed
    };

    // The open transaction's log; none of its statements runs once SQLite has rolled back the
    // group under it, which would otherwise commit on its own.
    Steps& transactionLog() {
        if (sqlite3_get_autocommit(writer_.db)) throw DbError(kLost);
        return log_;
    }

    // With the writer held: commits the open group, if any, and tells its transactions.
    void finishGroup() {
        if (!group_) return;
        if (sqlite3_get_autocommit(writer_.db)) return runGroupAgain();
        try {
            writer_.run(writer_.prepared("COMMIT"), {}, nullptr);
            endGroup();
        } catch (const DbError&) {
            if (!sqlite3_get_autocommit(writer_.db)) {
                try {
                    writer_.run(writer_.prepared("ROLLBACK"), {}, nullptr);
                } catch (const DbError&) {
                }
            }
            runGroupAgain();
        }
    }
    // With the writer held, the group's transaction gone: SQLite rolled it back for one
    // member's fault (a full disc, an I/O error, a trigger's RAISE(ROLLBACK)) or its commit
    // failed. No member released into it has been answered, so each runs once more, alone, and
    // only those that fail again hear of a failure.
    void runGroupAgain() {
        if (!group_) return;
        for (std::size_t i = 0; i < group_->logs.size(); ++i)
            group_->outcomes[i] = replayAlone(writer_, group_->logs[i]);
        endGroup();
    }
    void endGroup() {
        const std::shared_ptr<Group> group = std::move(group_);
        if (!group) return;
        std::lock_guard lock(groupMutex_);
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

    ReaderPool readers_;
    SqliteConn writer_;
    FifoGate writeMutex_;
    std::atomic<std::thread::id> owner_{};
    std::shared_ptr<Group> group_; // the open group; only the writer's holder touches it
    Steps log_;                    // the open transaction's statements; the writer's holder's too
    std::mutex groupMutex_;
    std::condition_variable groupDone_;
    bool ended_ = false; // a group has ended whose transactions are not woken yet

    std::unique_ptr<Checkpointer> checkpointer_; // first to go: it takes the writer
};
} // namespace

std::unique_ptr<DbBackend> openSqlite(const QString& path) {
    // SQLite's memory statistics put one process-wide mutex around every allocation, which
    // the readers and the writer then take in turn; nothing here reads them.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return std::make_unique<SqliteBackend>(path);
}

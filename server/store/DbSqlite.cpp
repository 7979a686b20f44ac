// The embedded store: one SQLite file in WAL mode, so readers never wait for the writer. A pool
// of reader connections runs read-only statements in parallel; one writer connection takes
// every statement that changes something and every transaction, behind a mutex that a
// transaction holds from BEGIN to its end (SQLite has one writer per file anyway, and a mutex
// hands over faster than its busy handler's sleeps). Each connection keeps its statements
// prepared. Commits sync at checkpoints only (synchronous=NORMAL): see the README for what that
// means for a power cut.
#include "store/Db.h"
#include "store/FifoGate.h"
#include "store/SqliteConn.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {
using namespace sqlitestore;

// WAL pages after which a checkpoint is started (SQLite's own default threshold).
constexpr int kCheckpointPages = 1000;

class SqliteBackend final : public DbBackend {
  public:
    explicit SqliteBackend(const QString& path) : path_(path), writer_(path, true) {
        writer_.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
        maxReaders_ = int(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
        // Checkpoints (which sync the file) run on a thread of their own, not in the commit
        // that happens to pass the threshold while it holds the writer.
        checkpointer_ = std::make_unique<SqliteConn>(path, false);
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

    // The writer is this thread's from BEGIN until COMMIT or ROLLBACK.
    void begin() override {
        writeMutex_.lock();
        try {
            writer_.run(writer_.prepared("BEGIN IMMEDIATE"), {}, nullptr);
        } catch (...) {
            writeMutex_.unlock();
            throw;
        }
        owner_.store(std::this_thread::get_id());
    }
    void commit() override {
        writer_.run(writer_.prepared("COMMIT"), {}, nullptr);
        release();
    }
    void rollback() override {
        struct Release {
            SqliteBackend& b;
            ~Release() { b.release(); }
        } r{*this};
        writer_.run(writer_.prepared("ROLLBACK"), {}, nullptr);
    }
    // BEGIN IMMEDIATE already keeps every other writer out.
    void lockStore() override {}

  private:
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
            sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    bool inTransaction() const { return owner_.load() == std::this_thread::get_id(); }
    void release() {
        owner_.store(std::thread::id());
        writeMutex_.unlock();
    }

    // The writer for one statement: already this thread's inside its transaction, else taken
    // for the statement alone.
    struct Writing {
        SqliteBackend& b;
        bool took;
        explicit Writing(SqliteBackend& backend) : b(backend), took(!backend.inTransaction()) {
            if (took) b.writeMutex_.lock();
        }
        ~Writing() {
            if (took) b.writeMutex_.unlock();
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
    return std::make_unique<SqliteBackend>(path);
}

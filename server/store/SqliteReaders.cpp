#include "store/SqliteReaders.h"

#include <algorithm>
#include <chrono>

namespace sqlitestore {
namespace {
// WAL pages after which a checkpoint is started (SQLite's own default threshold).
constexpr int kCheckpointPages = 1000;
// WAL pages past which the log is made to start again from its beginning (32 MiB).
constexpr int kRestartPages = 8192;

int briefly(void*, int tries) {
    if (tries >= 20) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}
} // namespace

ReaderPool::ReaderPool(QString path)
    : path_(std::move(path)), most_(int(std::clamp(std::thread::hardware_concurrency(), 2u, 16u))) {}

std::unique_ptr<SqliteConn> ReaderPool::take() {
    {
        std::unique_lock lock(mutex_);
        free_.wait(lock, [&] { return !idle_.empty() || opened_ < most_; });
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
        std::lock_guard lock(mutex_);
        --opened_;
        free_.notify_one();
        throw;
    }
}

void ReaderPool::giveBack(std::unique_ptr<SqliteConn> c) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
    }
    free_.notify_one();
}

Checkpointer::Checkpointer(const QString& path, sqlite3* writer,
                           std::function<void(const std::function<void()>&)> withWriter)
    : writer_(writer), withWriter_(std::move(withWriter)), conn_(std::make_unique<SqliteConn>(path, false)) {
    // A connection takes up the WAL at its first read; until then a checkpoint on it does nothing.
    conn_->exec("SELECT 1 FROM sqlite_master LIMIT 1;");
    // Its waits for readers hold the writer: a few milliseconds, then it gives up until next time.
    sqlite3_busy_handler(conn_->db, &briefly, nullptr);
    sqlite3_wal_hook(writer_, &Checkpointer::walGrew, this);
    thread_ = std::thread([this] { run(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_one();
    thread_.join();
    sqlite3_wal_hook(writer_, nullptr, nullptr);
}

// After each commit, on the writer's thread.
int Checkpointer::walGrew(void* self, sqlite3*, const char*, int pages) {
    auto* c = static_cast<Checkpointer*>(self);
    if (pages >= kCheckpointPages) {
        {
            std::lock_guard lock(c->mutex_);
            c->due_ = true;
        }
        c->wanted_.notify_one();
    }
    return SQLITE_OK;
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wanted_.wait(lock, [&] { return stopping_ || due_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        // Passive: copies what no reader still needs and never waits for the writer.
        int logged = 0;
        sqlite3_wal_checkpoint_v2(conn_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, nullptr);
        // The log starts again from its beginning only at a commit that finds it all copied,
        // which steady load never leaves time for: past a size, the rest is copied with the
        // writer held, and the readers get a moment to move off the log.
        if (logged >= kRestartPages)
            withWriter_(
                [&] { sqlite3_wal_checkpoint_v2(conn_->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr); });
        lock.lock();
    }
}

} // namespace sqlitestore

#pragma once
// The SQLite store's connections beside its writer (DbSqlite.cpp): the pool of readers, which run
// read-only statements in parallel, and the checkpointer, which copies the WAL into the file on a
// thread of its own so that no commit waits for the disk.

#include "store/SqliteConn.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sqlitestore {

class ReaderPool {
  public:
    explicit ReaderPool(QString path);
    // A reader connection for one statement, given back when it goes.
    struct Lease {
        ReaderPool& pool;
        std::unique_ptr<SqliteConn> conn;
        explicit Lease(ReaderPool& p) : pool(p), conn(p.take()) {}
        ~Lease() { pool.giveBack(std::move(conn)); }
    };

  private:
    std::unique_ptr<SqliteConn> take();
    void giveBack(std::unique_ptr<SqliteConn> c);

    const QString path_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<SqliteConn>> idle_;
    int opened_ = 0;
    int most_ = 4;
};

class Checkpointer {
  public:
    // Hooks the writer's commits. `withWriter` runs what it is given with the writer held (and
    // any open group committed first).
    Checkpointer(const QString& path, sqlite3* writer, std::function<void(const std::function<void()>&)> withWriter);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

  private:
    static int walGrew(void* self, sqlite3*, const char*, int pages);
    void run();

    sqlite3* writer_;
    std::function<void(const std::function<void()>&)> withWriter_;
    std::unique_ptr<SqliteConn> conn_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace sqlitestore

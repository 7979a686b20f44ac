// The embedded store: one SQLite connection per process behind a recursive mutex, which a
// transaction holds from BEGIN to its end.
#include "store/Db.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace {
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

QVariant column(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    }
}

class SqliteBackend final : public DbBackend {
public:
    explicit SqliteBackend(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            const std::string err = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DbError("cannot open database: " + err);
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
    }
    ~SqliteBackend() override { sqlite3_close(db_); }

    void exec(const char* sql) override {
        std::scoped_lock lock(mutex_);
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw DbError(msg);
        }
    }

    QList<Row> select(const char* sql, const QVariantList& args, int* changed) override {
        std::scoped_lock lock(mutex_);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK) throw DbError(sqlite3_errmsg(db_));
        Stmt s(raw);
        for (int i = 0; i < args.size(); ++i) {
            const QVariant& v = args[i];
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(raw, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                       v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::UInt) {
                rc = sqlite3_bind_int64(raw, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(raw, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(raw, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db_));
        }
        QList<Row> rows;
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw DbError(sqlite3_errmsg(db_));
            Row r;
            const int n = sqlite3_column_count(raw);
            r.reserve(n);
            for (int i = 0; i < n; ++i) r.append(column(raw, i));
            rows.append(std::move(r));
        }
        if (changed) *changed = sqlite3_changes(db_);
        return rows;
    }

    qint64 insert(const char* sql, const QVariantList& args) override {
        std::scoped_lock lock(mutex_);
        select(sql, args, nullptr);
        return sqlite3_last_insert_rowid(db_);
    }

    // The lock is held from BEGIN until COMMIT or ROLLBACK, on the calling thread.
    void begin() override {
        mutex_.lock();
        try {
            exec("BEGIN IMMEDIATE");
        } catch (...) {
            mutex_.unlock();
            throw;
        }
    }
    void commit() override {
        exec("COMMIT");
        mutex_.unlock();
    }
    void rollback() override {
        struct Unlock {
            std::recursive_mutex& m;
            ~Unlock() { m.unlock(); }
        } unlock{mutex_};
        exec("ROLLBACK");
    }
    // BEGIN IMMEDIATE already keeps every other writer out.
    void lockStore() override {}

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};
} // namespace

std::unique_ptr<DbBackend> openSqlite(const QString& path) { return std::make_unique<SqliteBackend>(path); }

#pragma once
// One SQLite connection with its prepared statements, for the embedded store (DbSqlite.cpp).

#include "store/Db.h"

#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

namespace sqlitestore {
// Statements kept per connection; the server has fewer than this, so the limit only guards
// against callers that build their text at run time.
constexpr std::size_t kMaxStatements = 512;

// A file that cannot be opened, or one another process holds locked past the busy timeout: the
// store is not there for now, rather than wrong.
inline DbError::Kind kindOf(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_CANTOPEN ? DbError::Kind::Unavailable : DbError::Kind::Other;
}

inline QVariant column(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
    }
}

struct SqliteConn {
    sqlite3* db = nullptr;
    // Keyed by the text's address (the statements are literals); the text is compared too, so
    // a buffer reused for other text prepares again.
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    SqliteConn(const QString& path, bool create) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string err = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw DbError("cannot open database: " + err, DbError::Kind::Unavailable);
        }
        sqlite3_busy_timeout(db, 5000);
    }
    ~SqliteConn() {
        for (auto& [sql, s] : statements)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    SqliteConn(const SqliteConn&) = delete;
    SqliteConn& operator=(const SqliteConn&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err); rc != SQLITE_OK) {
            const std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw DbError(msg, kindOf(rc));
        }
    }

    sqlite3_stmt* prepared(const char* sql) {
        const auto it = statements.find(sql);
        if (it != statements.end()) {
            if (std::strcmp(sqlite3_sql(it->second), sql) == 0) return it->second;
            sqlite3_finalize(it->second);
            statements.erase(it);
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(db));
        if (statements.size() >= kMaxStatements) {
            for (auto& [k, old] : statements)
                sqlite3_finalize(old);
            statements.clear();
        }
        statements.emplace(sql, s);
        return s;
    }

    // Binds, steps to the end and resets, so that no statement keeps a read open afterwards.
    QList<Row> run(sqlite3_stmt* s, const QVariantList& args, int* changed) {
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{s};
        for (int i = 0; i < args.size(); ++i) {
            const QVariant& v = args[i];
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(s, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                       v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::UInt) {
                rc = sqlite3_bind_int64(s, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(s, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db));
        }
        QList<Row> rows;
        const int n = sqlite3_column_count(s);
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw DbError(sqlite3_errmsg(db), kindOf(rc));
            Row r;
            r.reserve(n);
            for (int i = 0; i < n; ++i)
                r.append(column(s, i));
            rows.append(std::move(r));
        }
        if (changed) *changed = sqlite3_changes(db);
        return rows;
    }
};
} // namespace sqlitestore

#include "store/StoreAdmin.h"

#include <QFile>

#include <sqlite3.h>

namespace store {
namespace {
std::optional<QString> copy(const QString& from, const QString& to, bool fromMustExist) {
    if (fromMustExist && !QFile::exists(from)) return QStringLiteral("there is no file ") + from;
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto closeBoth = [&] {
        sqlite3_close(src);
        sqlite3_close(dst);
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(src));
        closeBoth();
        return QStringLiteral("cannot open %1: %2").arg(from, e);
    }
    if (sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return QStringLiteral("cannot open %1: %2").arg(to, e);
    }
    sqlite3_busy_timeout(src, 5000);
    sqlite3_busy_timeout(dst, 5000);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return e;
    }
    int rc = SQLITE_OK;
    // A few pages at a time: a running server's writers wait only briefly between steps.
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    std::optional<QString> err;
    if (rc != SQLITE_DONE)
        err = QString::fromUtf8(sqlite3_errstr(rc));
    else if (sqlite3_exec(src, "SELECT 1 FROM schema_version LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        err = from + QStringLiteral(" is not a schoolgems store");
    closeBoth();
    return err;
}

// An open file of SQLite's, closed at the end of the scope.
struct Handle {
    sqlite3* db = nullptr;
    Handle(const QString& file, int flags) {
        opened = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(db, 5000);
    }
    ~Handle() { sqlite3_close(db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool opened = false;
    bool ok(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

std::optional<QString> addFiles(const QString& toFile, const QList<CarriedFile>& files) {
    Handle h(toFile, SQLITE_OPEN_READWRITE);
    if (!h.opened || !h.ok("BEGIN") ||
        !h.ok("CREATE TABLE backup_files (name TEXT PRIMARY KEY, content BLOB NOT NULL)"))
        return h.error();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h.db, "INSERT INTO backup_files (name, content) VALUES (?1, ?2)", -1, &st, nullptr) !=
        SQLITE_OK)
        return h.error();
    for (const CarriedFile& f : files) {
        const QByteArray name = f.name.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, f.content.constData(), int(f.content.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            return h.error();
        }
    }
    sqlite3_finalize(st);
    if (!h.ok("COMMIT")) return h.error();
    return std::nullopt;
}
} // namespace

std::optional<QString> backupSqlite(const QString& storeFile, const QString& toFile, const QList<CarriedFile>& files) {
    if (QFile::exists(toFile)) return toFile + QStringLiteral(" exists already");
    auto err = copy(storeFile, toFile, true);
    if (!err && !files.isEmpty()) err = addFiles(toFile, files);
    if (err) QFile::remove(toFile);
    return err;
}

std::variant<QList<CarriedFile>, QString> backupContents(const QString& fromFile) {
    const QString notOurs = fromFile + QStringLiteral(" is not a schoolgems backup");
    if (!QFile::exists(fromFile)) return QStringLiteral("there is no file ") + fromFile;
    Handle h(fromFile, SQLITE_OPEN_READONLY);
    if (!h.opened || !h.ok("SELECT 1 FROM schema_version LIMIT 1")) return notOurs;
    QList<CarriedFile> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'backup_files'", -1, &st,
                           nullptr) != SQLITE_OK)
        return notOurs;
    const bool carries = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!carries) return out;
    if (sqlite3_prepare_v2(h.db, "SELECT name, content FROM backup_files ORDER BY name", -1, &st, nullptr) != SQLITE_OK)
        return notOurs;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, 1));
        out.append(CarriedFile{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                               QByteArray(blob, sqlite3_column_bytes(st, 1))});
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return notOurs;
    return out;
}

std::optional<QString> restoreSqlite(const QString& fromFile, const QString& storeFile) {
    // Checked first, so a wrong file never replaces the store.
    const auto contents = backupContents(fromFile);
    if (const QString* e = std::get_if<QString>(&contents)) return *e;
    if (auto err = copy(fromFile, storeFile, true)) return err;
    Handle h(storeFile, SQLITE_OPEN_READWRITE);
    if (!h.opened || !h.ok("DROP TABLE IF EXISTS backup_files")) return h.error();
    return std::nullopt;
}

} // namespace store

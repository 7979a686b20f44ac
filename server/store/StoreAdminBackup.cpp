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
} // namespace

std::optional<QString> backupSqlite(const QString& storeFile, const QString& toFile) {
    if (QFile::exists(toFile)) return toFile + QStringLiteral(" exists already");
    auto err = copy(storeFile, toFile, true);
    if (err) QFile::remove(toFile);
    return err;
}

std::optional<QString> restoreSqlite(const QString& fromFile, const QString& storeFile) {
    // Checked first, so a wrong file never replaces the store.
    {
        sqlite3* src = nullptr;
        const bool opened =
            sqlite3_open_v2(fromFile.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        const bool ours =
            opened && sqlite3_exec(src, "SELECT 1 FROM schema_version LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(src);
        if (!ours) return fromFile + QStringLiteral(" is not a schoolgems backup");
    }
    return copy(fromFile, storeFile, true);
}

} // namespace store

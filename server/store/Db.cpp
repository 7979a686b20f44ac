#include "store/Db.h"

namespace {
thread_local int openTransactions = 0;
thread_local quint64 storedChanges = 0;
} // namespace

quint64 Db::storedByThisThread() {
    return storedChanges;
}

Db::Db(const QString& where) {
    if (isPostgresAddress(where)) {
        kind_ = Kind::Postgres;
        b_ = openPostgres(where);
    } else {
        b_ = openSqlite(where);
    }
}

Db::~Db() = default;

bool Db::isPostgresAddress(const QString& where) {
    return where.startsWith(QLatin1String("postgresql://")) || where.startsWith(QLatin1String("postgres://"));
}

void Db::exec(const char* sql) {
    b_->exec(sql);
}

QList<Row> Db::select(const char* sql, const QVariantList& args) {
    return b_->select(sql, args, nullptr);
}

Row Db::one(const char* sql, const QVariantList& args) {
    const QList<Row> rows = select(sql, args);
    return rows.isEmpty() ? Row() : rows.first();
}

int Db::run(const char* sql, const QVariantList& args) {
    int changed = 0;
    b_->select(sql, args, &changed);
    if (changed > 0 && openTransactions == 0) ++storedChanges;
    return changed;
}

qint64 Db::insert(const char* sql, const QVariantList& args) {
    const qint64 id = b_->insert(sql, args);
    if (openTransactions == 0) ++storedChanges;
    return id;
}

void Db::lockStore() {
    b_->lockStore();
}

ReadMemo* Db::memo() {
    return b_->memo();
}

Db::Transaction::Transaction(Db& db) : db_(db) {
    db_.b_->begin();
    ++openTransactions;
}

Db::Transaction::~Transaction() {
    if (!done_) {
        --openTransactions;
        try {
            db_.b_->rollback();
        } catch (const DbError&) {
        }
    }
}

void Db::Transaction::commit() {
    db_.b_->commit(); // when it throws, the destructor counts the transaction closed
    done_ = true;
    --openTransactions;
    ++storedChanges;
}

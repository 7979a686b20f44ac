#include "store/Db.h"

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
    return changed;
}

qint64 Db::insert(const char* sql, const QVariantList& args) {
    return b_->insert(sql, args);
}

void Db::lockStore() {
    b_->lockStore();
}

ReadMemo* Db::memo() {
    return b_->memo();
}

Db::Transaction::Transaction(Db& db) : db_(db) {
    db_.b_->begin();
}

Db::Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.b_->rollback();
        } catch (const DbError&) {
        }
    }
}

void Db::Transaction::commit() {
    db_.b_->commit();
    done_ = true;
}

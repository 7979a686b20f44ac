#pragma once
// SQLite behind one connection. Every statement binds its values; no SQL is ever built from
// request text. Calls lock the connection, a Transaction holds the lock for its whole life.

#include <QList>
#include <QString>
#include <QVariant>

#include <mutex>
#include <stdexcept>

struct sqlite3;

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Row = QVariantList;

class Db {
public:
    explicit Db(const QString& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql); // a script without parameters (schema)
    QList<Row> select(const char* sql, const QVariantList& args = {});
    // The first row, or an empty row when there is none.
    Row one(const char* sql, const QVariantList& args = {});
    // Number of rows changed.
    int run(const char* sql, const QVariantList& args = {});
    qint64 lastInsertId();

    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction(); // rolls back unless committed
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Db& db_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

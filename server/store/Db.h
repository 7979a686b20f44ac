#pragma once
// The store: SQLite in one file (the default) or a PostgreSQL database shared by any number of
// server processes. Statements are written once, with numbered placeholders (?1, ?2, ...), and
// every statement binds its values; no SQL is ever built from request text. A Transaction keeps
// the statements of its thread on one connection until it commits or rolls back.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

class DbError : public std::runtime_error {
  public:
    // Conflict: the database aborted the transaction because of another one (a deadlock or a
    // serialization failure); nothing of it was kept, and running it again may well succeed.
    // Unavailable: the store cannot be reached or opened at all (connection refused or lost, the
    // file cannot be opened, locked by another process too long); asking later may succeed.
    enum class Kind { Other, Conflict, Unavailable };
    explicit DbError(const std::string& what, Kind kind = Kind::Other) : std::runtime_error(what), kind_(kind) {}
    bool conflict() const { return kind_ == Kind::Conflict; }
    bool unavailable() const { return kind_ == Kind::Unavailable; }

  private:
    Kind kind_;
};

using Row = QVariantList;
class ReadMemo;

// What each store does its own way; Db is the only caller.
class DbBackend {
  public:
    virtual ~DbBackend() = default;
    virtual void exec(const char* sql) = 0;
    virtual QList<Row> select(const char* sql, const QVariantList& args, int* changed) = 0;
    virtual qint64 insert(const char* sql, const QVariantList& args) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void lockStore() = 0;
    virtual ReadMemo* memo() { return nullptr; }
};

class Db {
  public:
    enum class Kind { Sqlite, Postgres };

    // A postgresql:// (or postgres://) address, or else the path of an SQLite file.
    explicit Db(const QString& where);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    static bool isPostgresAddress(const QString& where);
    Kind kind() const { return kind_; }

    void exec(const char* sql); // a script without parameters (schema)
    QList<Row> select(const char* sql, const QVariantList& args = {});
    // The first row, or an empty row when there is none.
    Row one(const char* sql, const QVariantList& args = {});
    // Number of rows changed.
    int run(const char* sql, const QVariantList& args = {});
    // Runs an INSERT into a table keyed by `id` and returns the new row's id.
    qint64 insert(const char* sql, const QVariantList& args = {});
    // Inside a transaction: waits until no other process is migrating or seeding the store, and
    // keeps them out until this transaction ends.
    void lockStore();
    // The reads this process keeps (ReadMemo.h): on PostgreSQL only, and not inside a
    // transaction of this thread, which must read what it wrote itself. Null otherwise.
    ReadMemo* memo();
    // How many changes this thread has stored so far (commits, and writes outside a transaction
    // that changed rows), on any store: a request that fails after the count moved has stored
    // something, and its answer must not say otherwise.
    static quint64 storedByThisThread();

    class Transaction {
      public:
        explicit Transaction(Db& db);
        ~Transaction(); // rolls back unless committed
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        Db& db_;
        bool done_ = false;
    };

  private:
    Kind kind_ = Kind::Sqlite;
    std::unique_ptr<DbBackend> b_;
};

std::unique_ptr<DbBackend> openSqlite(const QString& path);
std::unique_ptr<DbBackend> openPostgres(const QString& address);

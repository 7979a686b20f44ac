#pragma once
// A process's connections to one PostgreSQL database. A connection is opened when every open one
// is busy, up to a cap sized for the listener's warm threads, so that a request seldom waits for
// another's statement to end; past what the server allows, a thread waits for a connection in use.
// Each connection keeps its own prepared statements.

#include <libpq-fe.h>

#include <QByteArray>
#include <QHash>

#include <condition_variable>
#include <mutex>
#include <vector>

// What a failed result says of the store: a conflict with another transaction, a server that is
// gone or shutting down (or a connection lost), or anything else.
int pgErrorKind(PGconn* pg, const PGresult* r); // a DbError::Kind

struct PgPrepared {
    QByteArray name;
    std::vector<Oid> types; // as the server inferred them from the statement
    bool reads = false;     // a SELECT: changes nothing
};

struct PgConn {
    PGconn* pg = nullptr;
    QHash<QByteArray, PgPrepared> statements; // by the statement's text as written
    PgConn() = default;
    PgConn(const PgConn&) = delete;
    PgConn& operator=(const PgConn&) = delete;
    ~PgConn() { PQfinish(pg); }
    bool broken() const { return PQstatus(pg) != CONNECTION_OK; }
};

class PgPool {
  public:
    // Opens one connection now, so that a wrong address fails at start.
    PgPool(QByteArray address, int cap);
    ~PgPool();
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    static int defaultCap();

    PgConn* acquire();
    // Back to the pool; a broken connection, or one left inside a transaction, is closed instead.
    void release(PgConn* c);

  private:
    PgConn* connect();

    const QByteArray address_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<PgConn*> idle_; // the last one back is the next one out: its caches are warm
    int open_ = 0;
    int cap_;
    int waiting_ = 0;
};

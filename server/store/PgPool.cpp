#include "store/PgPool.h"

#include "store/Db.h"

#include <algorithm>
#include <memory>
#include <thread>

int pgErrorKind(PGconn* pg, const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (state && (qstrcmp(state, "40P01") == 0 || qstrcmp(state, "40001") == 0)) return int(DbError::Kind::Conflict);
    // Class 08 is a connection exception; 57P01..57P03 a server shutting down or starting.
    const bool gone = (state && (qstrncmp(state, "08", 2) == 0 || qstrncmp(state, "57P0", 4) == 0)) ||
                      (pg && PQstatus(pg) != CONNECTION_OK);
    return int(gone ? DbError::Kind::Unavailable : DbError::Kind::Other);
}

PgPool::PgPool(QByteArray address, int cap) : address_(std::move(address)), cap_(std::max(1, cap)) {
    release(acquire());
}

PgPool::~PgPool() {
    std::lock_guard lock(mutex_);
    for (PgConn* c : idle_)
        delete c;
}

int PgPool::defaultCap() {
    // One for each of the listener's warm threads (two per core), any of which may be inside a
    // statement at once: a request that waits for a connection waits for a wake-up as well.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(2 * cores + 2, 16, 64);
}

PgConn* PgPool::acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            PgConn* c = idle_.back();
            idle_.pop_back();
            return c;
        }
        if (open_ < cap_) {
            ++open_;
            lock.unlock();
            try {
                return connect();
            } catch (const DbError&) {
                lock.lock();
                --open_;
                if (open_ == 0) {
                    if (waiting_) freed_.notify_one();
                    throw;
                }
                // Refused while others are open: the server takes no more of our connections (its
                // connection limit), so the pool keeps to the ones it has.
                cap_ = open_;
                continue;
            }
        }
        ++waiting_;
        freed_.wait(lock);
        --waiting_;
    }
}

void PgPool::release(PgConn* c) {
    const bool keep = !c->broken() && PQtransactionStatus(c->pg) == PQTRANS_IDLE;
    if (!keep) delete c; // outside the lock: closing talks to the server
    std::lock_guard lock(mutex_);
    if (keep)
        idle_.push_back(c);
    else
        --open_;
    if (waiting_) freed_.notify_one();
}

PgConn* PgPool::connect() {
    auto c = std::make_unique<PgConn>();
    c->pg = PQconnectdb(address_.constData());
    if (!c->pg || c->broken()) {
        const std::string msg = c->pg ? PQerrorMessage(c->pg) : "out of memory";
        throw DbError("cannot open database: " + QByteArray::fromStdString(msg).trimmed().toStdString(),
                      DbError::Kind::Unavailable);
    }
    PQsetClientEncoding(c->pg, "UTF8");
    PQclear(PQexec(c->pg, "SET client_min_messages = warning"));
    return c.release();
}

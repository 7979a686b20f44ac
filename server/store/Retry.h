#pragma once
// Runs a piece of work in a transaction of its own and commits it. When the database aborts the
// transaction because of another one (a deadlock or a serialization failure), nothing of it was
// kept, so the work runs again from its start, a few times at most; after the last try the
// conflict is thrown to the caller, which tells the user to send again.

#include "store/Db.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace store {
constexpr int kTransactionAttempts = 5;

template <class Work> auto inTransaction(Db& db, Work&& work) -> decltype(work()) {
    for (int attempt = 1;; ++attempt) {
        try {
            Db::Transaction tx(db);
            auto result = work();
            tx.commit();
            return result;
        } catch (const DbError& e) {
            if (!e.conflict() || attempt >= kTransactionAttempts) throw;
        }
        // A short, growing, random pause, so the two sides of a conflict do not meet again at once.
        const int ms = 5 * attempt + int(QRandomGenerator::global()->bounded(10 * attempt));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}
} // namespace store

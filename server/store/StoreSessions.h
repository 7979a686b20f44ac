#pragma once
// The store's side of who is asking: sign-in sessions kept by the hash of their token, failed
// logins counted per key for the brake on guessed passwords, and the key that signs the forms.

#include "store/Users.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

namespace store {

// A session's row with its account, read in one statement; user is empty when the account is gone.
struct SessionRow {
    QString userId, school;
    int identity = 0;
    qint64 expires = 0;
    std::optional<User> user;
};

// Drops the sessions expired by `now`, then keeps the new one.
void openSession(Db& db, const QString& tokenHash, const QString& userId, const QString& school, int identity,
                 qint64 expires, qint64 now);
std::optional<SessionRow> findSession(Db& db, const QString& tokenHash);
void closeSession(Db& db, const QString& tokenHash);
// Brings the session's end forward to `expires`, never later than it was.
void shortenSession(Db& db, const QString& tokenHash, qint64 expires);
void closeSessionsOf(Db& db, const QString& userId);

// Failed logins under `key` after `since`, and the time of the last of them.
struct LoginFailures {
    qint64 count = 0, last = 0;
};
LoginFailures loginFailures(Db& db, const QString& key, qint64 since);
// Forgets every failure at or before `forget`, then counts one at `at` under each key, keeping
// the last `kept` of each.
void addLoginFailure(Db& db, const QStringList& keys, qint64 at, qint64 forget, int kept);
void clearLoginFailures(Db& db, const QString& key);
// Failures under `key` later than `now` (the clock was set back) are moved to `now`.
void pullBackLoginFailures(Db& db, const QString& key, qint64 now);

// The store's key for form tokens: `fresh` when the store has none yet, else the one it holds.
QByteArray formKey(Db& db, const QString& fresh);

} // namespace store

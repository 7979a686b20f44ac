#pragma once
// Passwords checked against the store, each check under the brake on guessed passwords: the app's
// login and the staff pages' sign-in share one, and so does the current password of a change.

#include "store/Users.h"

#include <QString>

#include <optional>

class Db;
class LoginThrottle;

namespace store {

struct PasswordCheck {
    enum class Outcome {
        Good,
        Wrong,    // one outcome for an unknown account and a wrong password
        Overlong, // no account has such a name: refused before anything about it is kept
        Braked,   // too many wrong guesses: `wait` seconds until the next try
    };
    Outcome outcome = Outcome::Wrong;
    qint64 wait = 0;
    std::optional<User> user; // when Good
};

// The enabled account `name` of the school with that password. The brake is keyed on the school
// and the name and on `address`; `throttle` may be null (no brake).
PasswordCheck signIn(Db& db, LoginThrottle* throttle, const QString& school, const QString& name,
                     const QString& password, const QString& address);
// The signed-in user's current password, guessed as at a sign-in: the same brake on the same keys.
PasswordCheck currentPassword(Db& db, LoginThrottle* throttle, const User& u, const QString& password,
                              const QString& address);
// The user's own new password, hashed under the one rule for passwords (Password::refusal),
// stored with its audit row inside the caller's transaction.
void setPasswordHash(Db& db, const User& u, const QString& hash);

} // namespace store

#include "store/StoreLogin.h"

#include "http/Limits.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"

namespace {
using Outcome = store::PasswordCheck::Outcome;

// The brake around one check: asked before, told after, whichever way it went.
template <class Check>
store::PasswordCheck braked(LoginThrottle* throttle, const QString& school, const QString& name, const QString& address,
                            Check check) {
    const QString key = school + QLatin1Char('\n') + name;
    if (throttle) {
        if (const qint64 wait = throttle->waitFor(key, address)) return {Outcome::Braked, wait, std::nullopt};
    }
    store::PasswordCheck r = check();
    if (throttle) {
        if (r.outcome == Outcome::Good)
            throttle->succeeded(key);
        else
            throttle->failed(key, address);
    }
    return r;
}
} // namespace

store::PasswordCheck store::signIn(Db& db, LoginThrottle* throttle, const QString& school, const QString& name,
                                   const QString& password, const QString& address) {
    if (name.size() > limits::kMaxAccountNameChars) return {Outcome::Overlong, 0, std::nullopt};
    return braked(throttle, school, name, address, [&]() -> PasswordCheck {
        const Row r = db.one("SELECT pw_hash FROM users WHERE school_id = ?1 AND user_name = ?2 AND disabled = 0",
                             {school, name});
        // One key derivation either way: the time taken must not tell which accounts exist.
        const QString stored = r.isEmpty() ? Password::dummyHash() : r[0].toString();
        const bool good = Password::verify(password, stored);
        auto u = good && !r.isEmpty() ? findUserByName(db, school, name) : std::nullopt;
        if (!u) return {Outcome::Wrong, 0, std::nullopt};
        // An older kind or cost of hash is replaced now, while the password is at hand; only a
        // good password gets here, so the brake stands in front of this hash as well.
        if (Password::needsRehash(stored))
            db.run("UPDATE users SET pw_hash = ?2 WHERE id = ?1 AND pw_hash = ?3",
                   {u->id, Password::hash(password), stored});
        return {Outcome::Good, 0, std::move(u)};
    });
}

store::PasswordCheck store::currentPassword(Db& db, LoginThrottle* throttle, const User& u, const QString& password,
                                            const QString& address) {
    return braked(throttle, u.school, u.userName, address, [&]() -> PasswordCheck {
        const Row r = db.one("SELECT pw_hash FROM users WHERE id = ?1", {u.id});
        if (r.isEmpty() || !Password::verify(password, r[0].toString())) return {Outcome::Wrong, 0, std::nullopt};
        return {Outcome::Good, 0, u};
    });
}

void store::setPasswordHash(Db& db, const User& u, const QString& hash) {
    db.run("UPDATE users SET pw_hash = ?2 WHERE id = ?1", {u.id, hash});
    audit(db, u.id, QStringLiteral("change password"), u.userName);
}

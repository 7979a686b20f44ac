#pragma once
// Who is asking: sign-in sessions kept in the store behind a random cookie, and the brake on
// guessed passwords, also in the store, so any server process on it serves any request. Both
// read time from one settable clock, so tests need not sleep.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Db;
struct User;

struct Session {
    QString userId, school;
    int identity = 0;
    qint64 expires = 0; // clock seconds
    QString tokenHash;  // the store's key of this session
    // The account as read with the session, in the same statement; null when it is gone.
    std::shared_ptr<const User> user;
    bool isStudent() const { return identity > 2; }
};

class Sessions {
  public:
    static constexpr const char* kCookie = "sg_session";
    static constexpr qint64 kLifetime = 12 * 3600;

    using Clock = std::function<qint64()>; // seconds
    void attach(Db* store);                // before any other call but the clock's
    Db* store() const { return db_; }
    void setClock(Clock clock);
    qint64 now() const;

    // A fresh 256-bit token for the user.
    QString open(const User& u);
    std::optional<Session> find(const QString& token);
    void revokeUser(const QString& userId); // every session of the user, as at a password change
    void close(const Session& s);           // this one session, as at a logout
    // The session named by a Cookie header, if it is live.
    std::optional<Session> fromCookieHeader(const std::string& header);

    static QByteArray setCookie(const QString& token);
    static QString cookieValue(const std::string& header, const char* name);
    static QString randomToken(); // 64 hex digits
    // The form token bound to a cookie's token and the user a page was made for: a keyed hash,
    // so a page can check it without state.
    static QString csrfFor(const QString& token, const QString& userId = {});
    // The key of those hashes, shared by every process on a store; until set, one of this
    // process's own.
    static void useFormKey(const QByteArray& key);
    static QString tokenHash(const QString& token);

  private:
    mutable std::mutex mutex_;
    Clock clock_;
    Db* db_ = nullptr;
};

// After kFree failed tries within kWindow, an account is shut for a delay that doubles with every
// further failure. Keyed by school and account name whether or not the account exists. Beside it,
// the same brake per client address with kFreePerAddress tries, so one client cannot guess across
// many accounts (nor shut more than a few of them); a success never clears an address.
class LoginThrottle {
  public:
    static constexpr int kFree = 5;
    static constexpr int kFreePerAddress = 50;
    static constexpr qint64 kWindow = 15 * 60;
    static constexpr qint64 kFirstDelay = 60;
    static constexpr qint64 kMaxDelay = 3600;

    explicit LoginThrottle(const Sessions& sessions) : clock_(sessions) {}
    // Seconds until the account may try again from `address` ("" for none known); 0 when it may
    // try now.
    qint64 waitFor(const QString& account, const QString& address);
    void failed(const QString& account, const QString& address);
    void succeeded(const QString& account);
    static QString refusal(qint64 seconds);

  private:
    qint64 delay(const QString& key, int free);
    const Sessions& clock_; // its clock and its store
};

#include "Sessions.h"

#include "Users.h"

#include <QDateTime>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

void Sessions::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

qint64 Sessions::now() const {
    std::lock_guard lock(mutex_);
    return clock_ ? clock_() : QDateTime::currentSecsSinceEpoch();
}

QString Sessions::randomToken() {
    QByteArray b(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), int(b.size())) != 1)
        throw std::runtime_error("no random bytes");
    return QString::fromLatin1(b.toHex());
}

QString Sessions::csrfFor(const QString& token, const QString& userId) {
    static const QByteArray key = randomToken().toLatin1(); // new at every start, like the sessions
    const QByteArray data = "csrf:" + token.toLatin1() + ':' + userId.toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(data.constData()),
         std::size_t(data.size()), mac, &len);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(len)).toHex());
}

QString Sessions::open(const User& u) {
    const qint64 t = now();
    Session s{u.id, u.school, u.identity, t + kLifetime};
    const QString token = randomToken();
    std::lock_guard lock(mutex_);
    // Expired sessions go as new ones come, so the table stays the size of the live ones.
    for (auto it = byToken_.begin(); it != byToken_.end();)
        it = it->expires <= t ? byToken_.erase(it) : std::next(it);
    byToken_.insert(token, s);
    return token;
}

std::optional<Session> Sessions::find(const QString& token) {
    if (token.size() != 64) return std::nullopt;
    const qint64 t = now();
    std::lock_guard lock(mutex_);
    auto it = byToken_.find(token);
    if (it == byToken_.end()) return std::nullopt;
    if (it->expires <= t) {
        byToken_.erase(it);
        return std::nullopt;
    }
    return *it;
}

void Sessions::revokeUser(const QString& userId) {
    std::lock_guard lock(mutex_);
    for (auto it = byToken_.begin(); it != byToken_.end();)
        it = it->userId == userId ? byToken_.erase(it) : std::next(it);
}

QString Sessions::cookieValue(const std::string& header, const char* name) {
    const QString want = QString::fromLatin1(name);
    for (const QString& part : QString::fromStdString(header).split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == want) return part.mid(eq + 1).trimmed();
    }
    return {};
}

std::optional<Session> Sessions::fromCookieHeader(const std::string& header) {
    const QString token = cookieValue(header, kCookie);
    if (token.isEmpty()) return std::nullopt;
    return find(token);
}

QByteArray Sessions::setCookie(const QString& token) {
    // The browser forgets it with the server's own expiry; the server checks the expiry anyway.
    return QByteArray(kCookie) + '=' + token.toLatin1() + "; Max-Age=" + QByteArray::number(kLifetime) +
           "; Path=/; Secure; HttpOnly; SameSite=Strict";
}

qint64 LoginThrottle::waitLocked(Entry& e, qint64 now) const {
    while (!e.failures.isEmpty() && e.failures.front() <= now - kWindow) e.failures.removeFirst();
    if (e.failures.size() < kFree) return 0;
    const int extra = int(e.failures.size()) - kFree;
    const qint64 delay = extra >= 6 ? kMaxDelay : std::min(kMaxDelay, kFirstDelay << extra);
    return std::max<qint64>(0, e.failures.back() + delay - now);
}

qint64 LoginThrottle::waitFor(const QString& key) {
    const qint64 t = clock_.now();
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    const qint64 w = waitLocked(*it, t);
    if (it->failures.isEmpty()) entries_.erase(it);
    return w;
}

void LoginThrottle::failed(const QString& key) {
    const qint64 t = clock_.now();
    std::lock_guard lock(mutex_);
    if (entries_.size() > 100000) { // a flood of names: drop the ones whose window has passed
        for (auto it = entries_.begin(); it != entries_.end();)
            it = (it->failures.isEmpty() || it->failures.back() <= t - kWindow) ? entries_.erase(it) : std::next(it);
    }
    Entry& e = entries_[key];
    e.failures.append(t);
    if (e.failures.size() > 64) e.failures.removeFirst();
}

void LoginThrottle::succeeded(const QString& key) {
    std::lock_guard lock(mutex_);
    entries_.remove(key);
}

QString LoginThrottle::refusal(qint64 seconds) {
    const qint64 minutes = (seconds + 59) / 60;
    return QStringLiteral("Too many failed logins. Please try again in %1 minute%2.")
        .arg(minutes)
        .arg(minutes == 1 ? QString() : QStringLiteral("s"));
}

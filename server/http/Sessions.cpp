#include "http/Sessions.h"

#include "store/Db.h"
#include "store/StoreSessions.h"
#include "store/Users.h"

#include <QDateTime>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

void Sessions::attach(Db* store) {
    std::lock_guard lock(mutex_);
    db_ = store;
}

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

namespace {
std::mutex formKeyMutex;
QByteArray& formKey() {
    static QByteArray key = Sessions::randomToken().toLatin1();
    return key;
}

Db& need(Db* db) {
    if (!db) throw std::logic_error("sessions used before the store was opened");
    return *db;
}
} // namespace

void Sessions::useFormKey(const QByteArray& key) {
    std::lock_guard lock(formKeyMutex);
    formKey() = key;
}

QString Sessions::tokenHash(const QString& token) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    const QByteArray t = token.toLatin1();
    EVP_Digest(t.constData(), std::size_t(t.size()), md, &len, EVP_sha256(), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(len)).toHex());
}

QString Sessions::csrfFor(const QString& token, const QString& userId) {
    QByteArray key;
    {
        std::lock_guard lock(formKeyMutex);
        key = formKey();
    }
    const QByteArray data = "csrf:" + token.toLatin1() + ':' + userId.toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(data.constData()),
         std::size_t(data.size()), mac, &len);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(len)).toHex());
}

QString Sessions::open(const User& u) {
    const qint64 t = now();
    const QString token = randomToken();
    store::openSession(need(store()), tokenHash(token), u.id, u.school, u.identity, t + kLifetime, t);
    return token;
}

std::optional<Session> Sessions::find(const QString& token) {
    if (token.size() != 64) return std::nullopt;
    const qint64 t = now();
    Db& db = need(store());
    const QString hash = tokenHash(token);
    auto r = store::findSession(db, hash);
    if (!r) return std::nullopt;
    if (r->expires <= t) {
        store::closeSession(db, hash);
        return std::nullopt;
    }
    // A clock set back since the session began would lengthen it by as much: none has more than
    // its lifetime left from now.
    if (r->expires - t > kLifetime) {
        r->expires = t + kLifetime;
        store::shortenSession(db, hash, r->expires);
    }
    Session s{r->userId, r->school, r->identity, r->expires, hash, nullptr};
    if (r->user) s.user = std::make_shared<const User>(std::move(*r->user));
    return s;
}

void Sessions::close(const Session& s) {
    store::closeSession(need(store()), s.tokenHash);
}

void Sessions::revokeUser(const QString& userId) {
    store::closeSessionsOf(need(store()), userId);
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

namespace {
constexpr int kKeptFailures = 64; // per key: past kFreePerAddress + 6 the delay no longer grows
static_assert(kKeptFailures >= LoginThrottle::kFreePerAddress + 6);

// Account keys always hold a line break (school, then name); an address key never does.
QString addressKey(const QString& address) {
    return QStringLiteral("address ") + address;
}
} // namespace

qint64 LoginThrottle::delay(const QString& key, int free) {
    const qint64 t = clock_.now();
    store::LoginFailures failures = store::loginFailures(need(clock_.store()), key, t - kWindow);
    if (failures.count < free) return 0;
    // Failures "after" now were counted before the clock was set back: they count as now, or the
    // brake would hold for the jump as well as its step.
    if (failures.last > t) {
        store::pullBackLoginFailures(need(clock_.store()), key, t);
        failures.last = t;
    }
    const int extra = int(failures.count) - free;
    const qint64 d = extra >= 6 ? kMaxDelay : std::min(kMaxDelay, kFirstDelay << extra);
    // Never longer than the step itself: a clock set back since the last failure would
    // otherwise add the jump to the wait.
    return std::clamp<qint64>(failures.last + d - t, 0, d);
}

qint64 LoginThrottle::waitFor(const QString& account, const QString& address) {
    const qint64 byAccount = delay(account, kFree);
    return address.isEmpty() ? byAccount : std::max(byAccount, delay(addressKey(address), kFreePerAddress));
}

void LoginThrottle::failed(const QString& account, const QString& address) {
    const qint64 t = clock_.now();
    QStringList keys{account};
    if (!address.isEmpty()) keys.append(addressKey(address));
    store::addLoginFailure(need(clock_.store()), keys, t, t - kWindow, kKeptFailures);
}

void LoginThrottle::succeeded(const QString& account) {
    store::clearLoginFailures(need(clock_.store()), account);
}

QString LoginThrottle::refusal(qint64 seconds) {
    const qint64 minutes = (seconds + 59) / 60;
    return QStringLiteral("Too many failed logins. Please try again in %1 minute%2.")
        .arg(minutes)
        .arg(minutes == 1 ? QString() : QStringLiteral("s"));
}

#include "store/Password.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <stdexcept>

namespace {
std::atomic<quint64> derivationCount{0};
std::atomic<int> pbkdf2Iterations{Password::kIterations};
std::atomic<unsigned long long> opsLimit{Password::kOpsLimit};
std::atomic<std::size_t> memLimit{Password::kMemLimit};
std::counting_semaphore<Password::kMaxParallel> freeSlots{Password::kMaxParallel};

// One derivation at a time per slot; the slot is held for the derivation only.
struct Slot {
    explicit Slot(bool counted = true) {
        freeSlots.acquire();
        if (counted) ++derivationCount;
    }
    ~Slot() { freeSlots.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
};

void initSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    });
}

bool isArgon2id(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$"));
}

QByteArray pbkdf2(const QByteArray& pw, const QByteArray& salt, int iterations) {
    Slot slot;
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

bool verifyPbkdf2(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2_sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray got = pbkdf2(password.toUtf8(), salt, iterations);
    return want.size() == got.size() && CRYPTO_memcmp(want.constData(), got.constData(), std::size_t(got.size())) == 0;
}

QString argon2id(const QString& password, bool counted) {
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    Slot slot(counted);
    if (crypto_pwhash_str_alg(out, pw.constData(), std::size_t(pw.size()), opsLimit.load(), memLimit.load(),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Argon2id failed: out of memory");
    return QString::fromLatin1(out);
}
} // namespace

QString Password::hash(const QString& password) {
    return argon2id(password, true);
}

bool Password::verify(const QString& password, const QString& stored) {
    if (!isArgon2id(stored)) return verifyPbkdf2(password, stored);
    initSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    Slot slot;
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), std::size_t(pw.size())) == 0;
}

bool Password::needsRehash(const QString& stored) {
    if (!isArgon2id(stored)) return true;
    initSodium();
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), opsLimit.load(), memLimit.load()) != 0;
}

QString Password::dummyHash() {
    // Made once per cost, from a password nobody knows: an unknown account costs what a known one does.
    static std::mutex m;
    static QString made;
    static unsigned long long madeOps = 0;
    static std::size_t madeMem = 0;
    std::lock_guard lock(m);
    if (made.isEmpty() || madeOps != opsLimit.load() || madeMem != memLimit.load()) {
        madeOps = opsLimit.load();
        madeMem = memLimit.load();
        QByteArray secret(32, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(secret.data()), int(secret.size())) != 1)
            throw std::runtime_error("no random bytes");
        made = argon2id(QString::fromLatin1(secret.toHex()), false); // made, not checked: not counted
    }
    return made;
}

quint64 Password::derivations() {
    return derivationCount.load();
}

int Password::minLength(bool student) {
    return student ? kMinStudentLength : kMinStaffLength;
}

std::optional<QString> Password::refusal(const QString& password, bool student) {
    const int n = minLength(student);
    if (password.size() > kMaxLength)
        return QStringLiteral("The password must have at most %1 characters. 密碼最多可有%1個字元。").arg(kMaxLength);
    if (password.size() >= n) return std::nullopt;
    return QStringLiteral("The password must have at least %1 characters. 密碼最少要有%1個字元。").arg(n);
}

void Password::setCostForTests(unsigned long long ops, std::size_t mem) {
    opsLimit.store(ops);
    memLimit.store(mem);
}

void Password::setIterationsForTests(int iterations) {
    pbkdf2Iterations.store(iterations);
}

QString Password::pbkdf2HashForTests(const QString& password) {
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes");
    const int iterations = pbkdf2Iterations.load();
    const QByteArray dk = pbkdf2(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(dk.toBase64()));
}

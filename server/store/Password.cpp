#include "store/Password.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<quint64> derivationCount{0};
std::atomic<int> newIterations{Password::kIterations};

QByteArray derive(const QByteArray& pw, const QByteArray& salt, int iterations) {
    ++derivationCount;
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
} // namespace

QString Password::hash(const QString& password) {
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes");
    const int iterations = newIterations.load();
    const QByteArray dk = derive(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(dk.toBase64()));
}

bool Password::verify(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2_sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray got = derive(password.toUtf8(), salt, iterations);
    return want.size() == got.size() && CRYPTO_memcmp(want.constData(), got.constData(), std::size_t(got.size())) == 0;
}

QString Password::dummyHash() {
    // Fixed salt and key: a lookup of an unknown account derives once, like a wrong password.
    return QStringLiteral("pbkdf2_sha256$%1$ZHVtbXktc2FsdC0xNmJ5dA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=")
        .arg(newIterations.load());
}

quint64 Password::derivations() {
    return derivationCount.load();
}

void Password::setIterationsForTests(int iterations) {
    newIterations.store(iterations);
}

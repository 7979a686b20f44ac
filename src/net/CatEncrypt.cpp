#include "CatEncrypt.h"

#include "DeploymentSettings.h"

#include <cstring>

QByteArray CatEncrypt::deriveKey(const QByteArray& passphrase) {
    const std::string key = payloadKey(viewOf(passphrase));
    return QByteArray(key.data(), qsizetype(key.size()));
}

QByteArray CatEncrypt::encryptBytes(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
    SealStream seal(key, iv);
    QByteArray out(qsizetype(SealStream::sealedSize(std::size_t(plain.size()))), Qt::Uninitialized);
    char* at = out.data();
    auto put = [&at](const char* d, std::size_t n) {
        std::memcpy(at, d, n);
        at += n;
    };
    seal.update(plain.constData(), std::size_t(plain.size()), CipherSink::of(put));
    seal.finish(CipherSink::of(put));
    return out;
}

QByteArray CatEncrypt::decryptBytes(const QByteArray& base64, const QByteArray& key, const QByteArray& iv) {
    UnsealStream unseal(key, iv);
    QByteArray out;
    out.reserve(base64.size() / 4 * 3);
    auto put = [&out](const char* d, std::size_t n) { out.append(d, qsizetype(n)); };
    unseal.update(base64.constData(), std::size_t(base64.size()), CipherSink::of(put));
    unseal.finish(CipherSink::of(put));
    return out;
}

QString CatEncrypt::EncryptString(const QString& plainText, const QByteArray& key, const QByteArray& iv) {
    const QByteArray utf8 = plainText.toUtf8();
    SealStream seal(key.left(32), iv);
    // Base64 is ASCII: widen each piece straight into the answer, with no Latin-1 copy between.
    QString out(qsizetype(SealStream::sealedSize(std::size_t(utf8.size()))), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    auto put = [&at](const char* d, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            at[i] = char16_t(static_cast<unsigned char>(d[i]));
        at += n;
    };
    seal.update(utf8.constData(), std::size_t(utf8.size()), CipherSink::of(put));
    seal.finish(CipherSink::of(put));
    return out;
}

QString CatEncrypt::DecryptString(const QString& cipherText, const QByteArray& key, const QByteArray& iv) {
    // Read the UTF-16 text directly: a character outside ASCII is refused, never folded.
    UnsealStream unseal(key.left(32), iv);
    QByteArray plain;
    plain.reserve(cipherText.size() / 4 * 3);
    auto put = [&plain](const char* d, std::size_t n) { plain.append(d, qsizetype(n)); };
    unseal.update(reinterpret_cast<const char16_t*>(cipherText.utf16()), std::size_t(cipherText.size()),
                  CipherSink::of(put));
    unseal.finish(CipherSink::of(put));
    return QString::fromUtf8(plain);
}

QString CatEncrypt::cat_encrypt(const QString& msg) {
    const auto& d = Deployment::current();
    return EncryptString(msg, deriveKey(d.payload_passphrase), d.payload_iv);
}

QString CatEncrypt::cat_decrypt(const QString& msg) {
    const auto& d = Deployment::current();
    return DecryptString(msg, deriveKey(d.payload_passphrase), d.payload_iv);
}

std::optional<QString> CatEncrypt::try_decrypt(const QString& msg) {
    try {
        return cat_decrypt(msg);
    } catch (const CipherError&) {
        return std::nullopt;
    }
}

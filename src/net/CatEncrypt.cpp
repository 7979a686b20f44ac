#include "CatEncrypt.h"

#include "DeploymentSettings.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace {
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
const unsigned char* bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// Strict Base64 that skips white space: anything else outside the alphabet is an error.
QByteArray decodeBase64(const QByteArray& text) {
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        compact.append(c);
    }
    if (compact.isEmpty()) throw CipherError("empty cipher text");
    auto r = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!r) throw CipherError("cipher text is not Base64");
    return *r;
}
} // namespace

QByteArray CatEncrypt::deriveKey(const QByteArray& passphrase) {
    QByteArray key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(bytes(passphrase), std::size_t(passphrase.size()), reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

QByteArray CatEncrypt::encryptBytes(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
    if (key.size() < 32 || iv.size() != 16) throw CipherError("bad key or IV length");
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 16, '\0');
    int len = 0, total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, bytes(plain),
                          int(plain.size())) != 1)
        throw CipherError("encryption failed");
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw CipherError("encryption failed");
    out.resize(total + len);
    return out.toBase64();
}

QByteArray CatEncrypt::decryptBytes(const QByteArray& base64, const QByteArray& key, const QByteArray& iv) {
    if (key.size() < 32 || iv.size() != 16) throw CipherError("bad key or IV length");
    const QByteArray raw = decodeBase64(base64);
    if (raw.isEmpty() || raw.size() % 16 != 0) throw CipherError("cipher text is not whole blocks");
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(raw.size() + 16, '\0');
    int len = 0, total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, bytes(raw),
                          int(raw.size())) != 1)
        throw CipherError("decryption failed");
    total = len;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw CipherError("bad padding");
    out.resize(total + len);
    return out;
}

QString CatEncrypt::EncryptString(const QString& plainText, const QByteArray& key, const QByteArray& iv) {
    return QString::fromLatin1(encryptBytes(plainText.toUtf8(), key.left(32), iv));
}

QString CatEncrypt::DecryptString(const QString& cipherText, const QByteArray& key, const QByteArray& iv) {
    // Characters outside ASCII cannot be Base64; catch them before toLatin1 folds them.
    for (QChar c : cipherText)
        if (c.unicode() > 0x7f) throw CipherError("cipher text is not Base64");
    return QString::fromUtf8(decryptBytes(cipherText.toLatin1(), key.left(32), iv));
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

#pragma once
// The payload cipher shared with the school's server: AES-256-CBC, PKCS#7, fixed IV,
// key = SHA-256 of the passphrase, cipher text as Base64.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CatEncrypt {
public:
    // With the deployment's passphrase and IV.
    static QString cat_encrypt(const QString& msg);
    static QString cat_decrypt(const QString& msg); // throws CipherError
    // The same, but an error comes back as nullopt: what request handlers want.
    static std::optional<QString> try_decrypt(const QString& msg);

    static QString EncryptString(const QString& plainText, const QByteArray& key, const QByteArray& iv);
    static QString DecryptString(const QString& cipherText, const QByteArray& key, const QByteArray& iv);

    static QByteArray deriveKey(const QByteArray& passphrase);
    // Byte-level forms, for tools and the server.
    static QByteArray encryptBytes(const QByteArray& plain, const QByteArray& key, const QByteArray& iv);
    static QByteArray decryptBytes(const QByteArray& base64, const QByteArray& key, const QByteArray& iv);
};

// Where a stream puts its output: called once per piece, pieces of a few KiB.
struct CipherSink {
    void* ctx;
    void (*put)(void* ctx, const char* data, std::size_t n);
    template <class F> static CipherSink of(F& f) {
        return {&f, [](void* c, const char* d, std::size_t n) { (*static_cast<F*>(c))(d, n); }};
    }
};

// Plain bytes in, Base64 cipher text out, in any number of pieces, in one pass.
class SealStream {
public:
    SealStream(const QByteArray& key, const QByteArray& iv); // throws CipherError
    ~SealStream();
    void update(const char* data, std::size_t n, CipherSink out);
    void finish(CipherSink out);
    // The exact Base64 length for `plainSize` bytes of plain text.
    static std::size_t sealedSize(std::size_t plainSize) { return ((plainSize / 16 + 1) * 16 + 2) / 3 * 4; }

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Base64 cipher text in, plain bytes out. White space between characters is skipped; any
// other character outside the Base64 alphabet, misplaced padding, a length that is not whole
// blocks or bad padding throws CipherError. Plain text comes out before the end is checked,
// so a caller that must not show partial text holds it until finish() returns.
class UnsealStream {
public:
    UnsealStream(const QByteArray& key, const QByteArray& iv); // throws CipherError
    ~UnsealStream();
    void update(const char* text, std::size_t n, CipherSink out);
    void update(const char16_t* text, std::size_t n, CipherSink out);
    void finish(CipherSink out);

private:
    struct State;
    std::unique_ptr<State> s_;
};

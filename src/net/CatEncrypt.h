#pragma once
// The payload cipher shared with the school's server: AES-256-CBC, PKCS#7, fixed IV,
// key = SHA-256 of the passphrase, cipher text as Base64.

#include "PayloadStream.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

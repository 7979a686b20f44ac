#pragma once
// The data folder's own CA and a server certificate for 127.0.0.1 and localhost, made on first
// start and reused afterwards.
#include <QString>
#include <QStringList>

#include <optional>

std::optional<QString> ensureCertificates(const QString& dataDir, QString& certFile, QString& keyFile, QString& caFile);
// The names of those files in the data folder: the CA, its key, the certificate and its key.
QStringList dataFolderTlsFiles();
// Base64 SHA-256 of a certificate's SubjectPublicKeyInfo: what a client pins.
QString spkiHash(const QString& certFile);

typedef struct ssl_ctx_st SSL_CTX;
// A server context with the same protocol versions, options and ciphers as `like`, holding the
// certificate chain and key read from the files; nullptr and an error line when the files are
// unreadable, not PEM, or the key does not match the certificate.
SSL_CTX* serverContextLike(SSL_CTX* like, const QString& certFile, const QString& keyFile, QString& error);

#pragma once
// The data folder's own CA and a server certificate for 127.0.0.1 and localhost, made on first
// start and reused afterwards.
#include <QString>

#include <optional>

std::optional<QString> ensureCertificates(const QString& dataDir, QString& certFile, QString& keyFile, QString& caFile);
// Base64 SHA-256 of a certificate's SubjectPublicKeyInfo: what a client pins.
QString spkiHash(const QString& certFile);

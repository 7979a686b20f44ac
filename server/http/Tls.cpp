#include "http/Tls.h"

#include <QDir>
#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() {
    EVP_PKEY* k = EVP_EC_gen("P-256");
    return Key(k, EVP_PKEY_free);
}

bool addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

Cert makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long days, bool ca) {
    Cert c(X509_new(), X509_free);
    X509_set_version(c.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), days * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("schoolgems"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* iss = issuer ? issuer : c.get();
    X509_set_issuer_name(c.get(), X509_get_subject_name(iss));
    bool ok = addExt(c.get(), iss, NID_subject_key_identifier, "hash") &&
              addExt(c.get(), iss, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        ok = ok && addExt(c.get(), iss, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             addExt(c.get(), iss, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExt(c.get(), iss, NID_basic_constraints, "critical,CA:FALSE") &&
             addExt(c.get(), iss, NID_key_usage, "critical,digitalSignature") &&
             addExt(c.get(), iss, NID_ext_key_usage, "serverAuth") &&
             addExt(c.get(), iss, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    if (!ok || X509_sign(c.get(), issuerKey, EVP_sha256()) == 0) return Cert(nullptr, X509_free);
    return c;
}

bool writePem(const QString& path, auto writer, bool secret) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    const bool ok = writer(f) == 1;
    std::fclose(f);
    if (secret) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}
} // namespace

QStringList dataFolderTlsFiles() {
    return {QStringLiteral("ca.pem"), QStringLiteral("ca.key"), QStringLiteral("server.pem"),
            QStringLiteral("server.key")};
}

std::optional<QString> ensureCertificates(const QString& dataDir, QString& certFile, QString& keyFile,
                                          QString& caFile) {
    const QDir dir(dataDir);
    caFile = dir.filePath(QStringLiteral("ca.pem"));
    certFile = dir.filePath(QStringLiteral("server.pem"));
    keyFile = dir.filePath(QStringLiteral("server.key"));
    const QString caKeyFile = dir.filePath(QStringLiteral("ca.key"));
    if (QFile::exists(caFile) && QFile::exists(certFile) && QFile::exists(keyFile)) return std::nullopt;

    Key caKey = newKey(), key = newKey();
    if (!caKey || !key) return QStringLiteral("cannot make TLS keys");
    Cert ca = makeCert(caKey.get(), "schoolgems local CA", nullptr, caKey.get(), 3650, true);
    if (!ca) return QStringLiteral("cannot make the CA certificate");
    Cert cert = makeCert(key.get(), "127.0.0.1", ca.get(), caKey.get(), 825, false);
    if (!cert) return QStringLiteral("cannot make the server certificate");
    const bool ok =
        writePem(
            caKeyFile,
            [&](FILE* f) { return PEM_write_PrivateKey(f, caKey.get(), nullptr, nullptr, 0, nullptr, nullptr); },
            true) &&
        writePem(
            keyFile, [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); },
            true) &&
        writePem(
            caFile, [&](FILE* f) { return PEM_write_X509(f, ca.get()); }, false) &&
        writePem(
            certFile, [&](FILE* f) { return PEM_write_X509(f, cert.get()); }, false);
    if (!ok) return QStringLiteral("cannot write the certificates to ") + dataDir;
    return std::nullopt;
}

QString spkiHash(const QString& certFile) {
    FILE* f = std::fopen(QFile::encodeName(certFile).constData(), "rb");
    if (!f) return {};
    Cert c(PEM_read_X509(f, nullptr, nullptr, nullptr), X509_free);
    std::fclose(f);
    if (!c) return {};
    unsigned char* der = nullptr;
    const int len = i2d_PUBKEY(X509_get0_pubkey(c.get()), &der);
    if (len <= 0) return {};
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(der, std::size_t(len), reinterpret_cast<unsigned char*>(digest.data()));
    OPENSSL_free(der);
    return QString::fromLatin1(digest.toBase64());
}

SSL_CTX* serverContextLike(SSL_CTX* like, const QString& certFile, const QString& keyFile, QString& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = QStringLiteral("no TLS context");
        return nullptr;
    }
    SSL_CTX_set_options(ctx, SSL_CTX_get_options(like));
    SSL_CTX_set_min_proto_version(ctx, SSL_CTX_get_min_proto_version(like));
    SSL_CTX_set_max_proto_version(ctx, SSL_CTX_get_max_proto_version(like));
    std::string tls12, tls13;
    if (STACK_OF(SSL_CIPHER)* ciphers = SSL_CTX_get_ciphers(like)) {
        for (int i = 0; i < sk_SSL_CIPHER_num(ciphers); ++i) {
            const SSL_CIPHER* c = sk_SSL_CIPHER_value(ciphers, i);
            std::string& list = std::string(SSL_CIPHER_get_version(c)) == "TLSv1.3" ? tls13 : tls12;
            if (!list.empty()) list.push_back(':');
            list.append(SSL_CIPHER_get_name(c));
        }
    }
    if (!tls12.empty()) SSL_CTX_set_cipher_list(ctx, tls12.c_str());
    if (!tls13.empty()) SSL_CTX_set_ciphersuites(ctx, tls13.c_str());
    const QByteArray cert = QFile::encodeName(certFile), key = QFile::encodeName(keyFile);
    ERR_clear_error();
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1)
        error = QStringLiteral("cannot read the certificate ") + certFile;
    else if (SSL_CTX_use_PrivateKey_file(ctx, key.constData(), SSL_FILETYPE_PEM) != 1)
        error = ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH
                    ? QStringLiteral("the key does not match the certificate")
                    : QStringLiteral("cannot read the key ") + keyFile;
    else if (SSL_CTX_check_private_key(ctx) != 1)
        error = QStringLiteral("the key does not match the certificate");
    else
        return ctx;
    ERR_clear_error();
    SSL_CTX_free(ctx);
    return nullptr;
}

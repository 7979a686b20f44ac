#include "CredentialStore.h"

#include "AppLog.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Reads the per-install key, making it on first use with owner-only permissions.
std::optional<QByteArray> loadOrCreateKey(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        QByteArray key(kKeyLen, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyLen) != 1) return std::nullopt;
        fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool ok = ::write(fd, key.constData(), kKeyLen) == kKeyLen && ::fsync(fd) == 0;
            ::close(fd);
            if (ok) return key;
            ::unlink(p.constData());
            return std::nullopt;
        }
        fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC); // lost a race with another writer
        if (fd < 0) return std::nullopt;
    }
    QByteArray key(kKeyLen, '\0');
    const ssize_t n = ::read(fd, key.data(), kKeyLen);
    ::close(fd);
    if (n != kKeyLen) return std::nullopt;
    return key;
}

QByteArray seal(const QByteArray& key, const QByteArray& aad, const QByteArray& plain) {
    QByteArray nonce(kNonceLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLen) != 1) return {};
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 16, '\0');
    QByteArray tag(kTagLen, '\0');
    int len = 0, total = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, u(aad), int(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, u(plain), int(plain.size())) !=
            1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1)
        return {};
    out.resize(total + len);
    return nonce + out + tag;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& aad, const QByteArray& blob) {
    if (blob.size() < kNonceLen + kTagLen) return std::nullopt;
    const QByteArray nonce = blob.left(kNonceLen);
    const QByteArray tag = blob.right(kTagLen);
    const QByteArray body = blob.mid(kNonceLen, blob.size() - kNonceLen - kTagLen);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(body.size() + 16, '\0');
    int len = 0, total = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, u(aad), int(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, u(body), int(body.size())) !=
            1)
        return std::nullopt;
    total = len;
    QByteArray t = tag;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, t.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        return std::nullopt;
    out.resize(total + len);
    return out;
}

class EncryptedFileBackend final : public CredentialBackend {
  public:
    explicit EncryptedFileBackend(const QString& dir)
        : keyPath_(dir + QStringLiteral("/credential.key")), storePath_(dir + QStringLiteral("/credentials.json")) {}

    std::optional<QString> read(const QString& name) override {
        const QJsonObject all = load();
        if (!all.contains(name)) return std::nullopt;
        const auto key = loadOrCreateKey(keyPath_);
        if (!key) return std::nullopt;
        const auto plain = open(*key, name.toUtf8(), QByteArray::fromBase64(all.value(name).toString().toLatin1()));
        if (!plain) {
            qCWarning(lcState).noquote() << "protected value" << name << "could not be read; ignoring it";
            return std::nullopt;
        }
        return QString::fromUtf8(*plain);
    }

    bool write(const QString& name, const QString& value) override {
        const auto key = loadOrCreateKey(keyPath_);
        if (!key) return false;
        const QByteArray blob = seal(*key, name.toUtf8(), value.toUtf8());
        if (blob.isEmpty()) return false;
        QJsonObject all = load();
        all.insert(name, QString::fromLatin1(blob.toBase64()));
        return save(all);
    }

    bool remove(const QString& name) override {
        QJsonObject all = load();
        if (!all.contains(name)) return true;
        all.remove(name);
        return save(all);
    }

    QString name() const override { return QStringLiteral("encrypted file"); }

  private:
    QJsonObject load() const {
        QFile f(storePath_);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    bool save(const QJsonObject& all) const {
        QSaveFile f(storePath_);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
        return f.commit();
    }
    QString keyPath_;
    QString storePath_;
};
} // namespace

std::unique_ptr<CredentialBackend> makeEncryptedFileBackend(const QString& dir) {
    return std::make_unique<EncryptedFileBackend>(dir);
}

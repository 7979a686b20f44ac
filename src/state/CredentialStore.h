#pragma once
// Protected storage for the remembered password and the kiosk pass code. The platform's
// keyring when one answers; otherwise AES-256-GCM at rest under a random per-install key
// kept in a file only the user can read. Values are never logged.

#include <QString>

#include <memory>
#include <optional>

// Where the login screen keeps the remembered password; the logout removes it.
inline const QString kRememberedPasswordKey = QStringLiteral("User_PW");

class CredentialBackend {
  public:
    virtual ~CredentialBackend() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
    virtual QString name() const = 0;
};

class CredentialStore {
  public:
    static CredentialStore& instance();
    // Drops the open backend so the next use picks one for the current data folder.
    static void reset();

    bool has(const QString& key) { return read(key).has_value(); }
    std::optional<QString> read(const QString& key) { return backend_->read(key); }
    bool write(const QString& key, const QString& value) { return backend_->write(key, value); }
    bool remove(const QString& key) { return backend_->remove(key); }
    QString backendName() const { return backend_->name(); }

  private:
    explicit CredentialStore(std::unique_ptr<CredentialBackend> backend) : backend_(std::move(backend)) {}
    std::unique_ptr<CredentialBackend> backend_;
};

// The file backend, public so tests can check what lands on disk.
std::unique_ptr<CredentialBackend> makeEncryptedFileBackend(const QString& dir);

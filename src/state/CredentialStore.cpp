#include "CredentialStore.h"

#include "SettingsStore.h"

#include "AppLog.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("schoolgems");

// Runs a keychain job to completion; the keyring answers quickly or not at all.
// Returns the job's error, or OtherError when it did not finish in time.
QKeychain::Error runJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished) loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

class KeychainBackend final : public CredentialBackend {
  public:
    std::optional<QString> read(const QString& key) override {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(key);
        if (runJob(job) != QKeychain::NoError) return std::nullopt;
        return job.textData();
    }
    bool write(const QString& key, const QString& value) override {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(key);
        job.setTextData(value);
        return runJob(job) == QKeychain::NoError;
    }
    bool remove(const QString& key) override {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        runJob(job);
        return true;
    }
    QString name() const override { return QStringLiteral("keyring"); }
};

// A keyring answers when a probe read comes back with a value or a clean "not found".
bool keyringAnswers() {
    if (qEnvironmentVariable("SCHOOLGEMS_CREDENTIALS") == QLatin1String("file")) return false;
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
#endif
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QStringLiteral("probe"));
    const QKeychain::Error e = runJob(job);
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

std::unique_ptr<CredentialStore>& slot() {
    static std::unique_ptr<CredentialStore> s;
    return s;
}
} // namespace

CredentialStore& CredentialStore::instance() {
    auto& s = slot();
    if (!s) {
        std::unique_ptr<CredentialBackend> backend;
        if (keyringAnswers())
            backend = std::make_unique<KeychainBackend>();
        else
            backend = makeEncryptedFileBackend(SettingsStore::dataDir());
        qCInfo(lcState).noquote() << "protected storage:" << backend->name();
        s.reset(new CredentialStore(std::move(backend)));
    }
    return *s;
}

void CredentialStore::reset() {
    slot().reset();
}

#include "SettingsStore.h"

#include "CredentialStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString& dataDirOverride() {
    static QString dir;
    return dir;
}
std::unique_ptr<SettingsStore>& slot() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}
} // namespace

QString SettingsStore::dataDir() {
    QString dir = dataDirOverride();
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.schoolgems");
    QDir().mkpath(dir);
    return dir;
}

void SettingsStore::setDataDir(const QString& dir) {
    dataDirOverride() = dir;
    slot().reset();
    CredentialStore::reset();
}

SettingsStore& SettingsStore::instance() {
    auto& s = slot();
    if (!s) s.reset(new SettingsStore(dataDir() + QStringLiteral("/settings.ini")));
    return *s;
}

SettingsStore::SettingsStore(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::HasKey(const QString& key) const {
    return settings_->contains(key);
}

int SettingsStore::GetInt(const QString& key, int fallback) const {
    bool ok = false;
    const int v = settings_->value(key).toInt(&ok);
    return ok ? v : fallback;
}

QString SettingsStore::GetString(const QString& key, const QString& fallback) const {
    return settings_->contains(key) ? settings_->value(key).toString() : fallback;
}

void SettingsStore::SetInt(const QString& key, int value) {
    settings_->setValue(key, value);
}

void SettingsStore::SetString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
}

void SettingsStore::DeleteKey(const QString& key) {
    settings_->remove(key);
}

void SettingsStore::Save() {
    settings_->sync();
}

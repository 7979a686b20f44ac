#pragma once
// The persistent key/value store: the remembered login and the kiosk settings, nothing else.

#include <QString>

#include <memory>

class QSettings;

class SettingsStore {
  public:
    static SettingsStore& instance();
    // Folder that holds the store and the protected credentials; empty means the platform's
    // app data folder. Changing it reopens both stores (tests and --data use it).
    static void setDataDir(const QString& dir);
    static QString dataDir();

    bool HasKey(const QString& key) const;
    int GetInt(const QString& key, int fallback = 0) const;
    QString GetString(const QString& key, const QString& fallback = {}) const;
    void SetInt(const QString& key, int value);
    void SetString(const QString& key, const QString& value);
    void DeleteKey(const QString& key);
    void Save();

    ~SettingsStore();

  private:
    explicit SettingsStore(const QString& file);
    std::unique_ptr<QSettings> settings_;
};

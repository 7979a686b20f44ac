#pragma once
// Per-deployment settings: compiled into the build, replaceable with --config FILE.
// The passphrase and IV are secrets: never shown, never logged, never echoed in an error.

#include <QByteArray>
#include <QString>

#include <optional>

struct DeploymentSettings {
    QString server_base_plain;
    QString server_base_secured;
    QString web_base;
    QString relay_endpoint;
    QString elearning_portal;
    QByteArray payload_passphrase; // ASCII bytes
    QByteArray payload_iv;         // 16 raw bytes
    QString app_code;
    QString school_id;
    QString ca_certificates; // absolute path of extra trusted CAs, or empty
    // How long one request may take from start to its last byte before it counts as a network
    // failure (optional key `transfer_timeout_seconds`, 1 to 600).
    int transfer_timeout_ms = 30'000;
    QString language = QStringLiteral("En"); // UI language: "En" or "Ch_Zh"
    // The school's names on the login screen (optional keys `school_name_en`, `school_name_tc`);
    // empty: the app's own demo names.
    QString school_name_en, school_name_tc;
    // The kiosk keeps a scan it could not send on the phone and sends it when the network is back
    // (optional key `kiosk_offline_queue`); off: a scan that fails is shown as failed.
    bool kiosk_offline_queue = false;
};

class Deployment {
  public:
    // Parses settings text; on failure returns a one-line error naming the bad key, never its
    // value. Relative paths resolve against baseDir.
    static std::optional<QString> parse(const QByteArray& json, const QString& baseDir, DeploymentSettings& out);
    // Reads a settings file; same error rule.
    static std::optional<QString> load(const QString& path, DeploymentSettings& out);
    static DeploymentSettings compiledIn();
    // Settings under which the app would send a password, a session cookie or a sealed form over
    // plain HTTP: a one-line reason naming the key. Both bases, the web pages and the relay must
    // be https:// addresses; the app refuses anything else at start.
    static std::optional<QString> cleartextRefusal(const DeploymentSettings& settings);

    // The settings in force. Installing also sets the records that start from them.
    static const DeploymentSettings& current();
    static void install(const DeploymentSettings& settings);

    // Looks for "--config FILE" in the arguments; installs it or the compiled-in settings.
    // Returns an error line for the caller to print before stopping.
    // Also takes "--language En|Ch_Zh", which overrides the settings' language.
    static std::optional<QString> installFromArguments(const QStringList& args);
};

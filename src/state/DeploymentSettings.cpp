#include "DeploymentSettings.h"

#include "Records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

extern const char* const kCompiledDeploymentJson; // generated from the deployment file

namespace {
bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0x7f) return false;
    return true;
}

bool isLanguage(const QString& code) {
    return code == QLatin1String("En") || code == QLatin1String("Ch_Zh");
}

std::optional<DeploymentSettings>& installed() {
    static std::optional<DeploymentSettings> s;
    return s;
}
} // namespace

std::optional<QString> Deployment::parse(const QByteArray& json, const QString& baseDir, DeploymentSettings& out) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (!doc.isObject()) return QStringLiteral("deployment settings: not a JSON object (%1)").arg(err.errorString());
    const QJsonObject o = doc.object();

    const char* textKeys[] = {"server_base_plain", "server_base_secured", "web_base",   "relay_endpoint",
                              "elearning_portal",  "payload_passphrase",  "payload_iv", "app_code",
                              "school_id"};
    for (const char* k : textKeys) {
        const QJsonValue v = o.value(QLatin1String(k));
        if (!v.isString() || v.toString().isEmpty())
            return QStringLiteral("deployment settings: key \"%1\" is missing or not a text").arg(QLatin1String(k));
    }
    DeploymentSettings s;
    s.server_base_plain = o.value("server_base_plain").toString();
    s.server_base_secured = o.value("server_base_secured").toString();
    s.web_base = o.value("web_base").toString();
    s.relay_endpoint = o.value("relay_endpoint").toString();
    s.elearning_portal = o.value("elearning_portal").toString();

    const QString pass = o.value("payload_passphrase").toString();
    if (!isAscii(pass)) return QStringLiteral("deployment settings: key \"payload_passphrase\" must be ASCII");
    s.payload_passphrase = pass.toLatin1();

    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    const QString iv = o.value("payload_iv").toString();
    if (!hex32.match(iv).hasMatch())
        return QStringLiteral("deployment settings: key \"payload_iv\" must be 32 hex digits (16 bytes)");
    s.payload_iv = QByteArray::fromHex(iv.toLatin1());

    static const QRegularExpression code7(QStringLiteral("^[A-Z]{7}$"));
    s.app_code = o.value("app_code").toString();
    if (!code7.match(s.app_code).hasMatch())
        return QStringLiteral("deployment settings: key \"app_code\" must be 7 upper-case letters");

    static const QRegularExpression id32(QStringLiteral("^[a-z0-9]{32}$"));
    s.school_id = o.value("school_id").toString();
    if (!id32.match(s.school_id).hasMatch())
        return QStringLiteral("deployment settings: key \"school_id\" must be 32 lower-case letters and digits");

    const QJsonValue ca = o.value("ca_certificates");
    if (!ca.isUndefined() && !ca.isNull()) {
        if (!ca.isString()) return QStringLiteral("deployment settings: key \"ca_certificates\" must be a path");
        const QString p = ca.toString();
        if (!p.isEmpty()) s.ca_certificates = QDir(baseDir).absoluteFilePath(p);
    }
    const QJsonValue timeout = o.value("transfer_timeout_seconds");
    if (!timeout.isUndefined() && !timeout.isNull()) {
        const double secs = timeout.toDouble(-1);
        if (!timeout.isDouble() || !(secs >= 1 && secs <= 600))
            return QStringLiteral(
                "deployment settings: key \"transfer_timeout_seconds\" must be a number from 1 to 600");
        s.transfer_timeout_ms = int(secs * 1000);
    }
    const QJsonValue language = o.value("language");
    if (!language.isUndefined() && !language.isNull()) {
        if (!isLanguage(language.toString()))
            return QStringLiteral("deployment settings: key \"language\" must be \"En\" or \"Ch_Zh\"");
        s.language = language.toString();
    }
    for (const auto& [key, into] :
         {std::pair{"school_name_en", &s.school_name_en}, std::pair{"school_name_tc", &s.school_name_tc}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) continue;
        if (!v.isString())
            return QStringLiteral("deployment settings: key \"%1\" must be a text").arg(QLatin1String(key));
        *into = v.toString().trimmed();
    }
    const QJsonValue queue = o.value("kiosk_offline_queue");
    if (!queue.isUndefined() && !queue.isNull()) {
        if (!queue.isBool())
            return QStringLiteral("deployment settings: key \"kiosk_offline_queue\" must be true or false");
        s.kiosk_offline_queue = queue.toBool();
    }
    out = s;
    return std::nullopt;
}

std::optional<QString> Deployment::load(const QString& path, DeploymentSettings& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("deployment settings: cannot read %1").arg(path);
    return parse(f.readAll(), QFileInfo(path).absolutePath(), out);
}

DeploymentSettings Deployment::compiledIn() {
    DeploymentSettings s;
    // The build checks the compiled-in file, so this cannot fail at run time.
    const auto err = parse(QByteArray(kCompiledDeploymentJson), QDir::currentPath(), s);
    Q_ASSERT(!err);
    return s;
}

std::optional<QString> Deployment::cleartextRefusal(const DeploymentSettings& s) {
    const std::pair<const char*, const QString*> keys[] = {{"server_base_plain", &s.server_base_plain},
                                                           {"server_base_secured", &s.server_base_secured},
                                                           {"web_base", &s.web_base},
                                                           {"relay_endpoint", &s.relay_endpoint}};
    for (const auto& [key, value] : keys)
        if (QUrl(*value).scheme() != QLatin1String("https") || QUrl(*value).host().isEmpty())
            return QStringLiteral("deployment settings: key \"%1\" must be an https:// address; the app sends no "
                                  "password, session or form over plain HTTP")
                .arg(QLatin1String(key));
    return std::nullopt;
}

const DeploymentSettings& Deployment::current() {
    if (!installed()) install(compiledIn());
    return *installed();
}

void Deployment::install(const DeploymentSettings& settings) {
    installed() = settings;
    App_Info::app_code = settings.app_code;
    App_Info::Language_code = settings.language;
    user_info::school_id = settings.school_id;
}

std::optional<QString> Deployment::installFromArguments(const QStringList& args) {
    DeploymentSettings s;
    const qsizetype i = args.indexOf(QStringLiteral("--config"));
    if (i < 0) {
        s = compiledIn();
    } else {
        if (i + 1 >= args.size()) return QStringLiteral("--config needs a file");
        if (auto err = load(args.at(i + 1), s)) return err;
    }
    if (const qsizetype l = args.indexOf(QStringLiteral("--language")); l >= 0) {
        if (l + 1 >= args.size() || !isLanguage(args.at(l + 1))) return QStringLiteral("--language wants En or Ch_Zh");
        s.language = args.at(l + 1);
    }
    install(s);
    return std::nullopt;
}

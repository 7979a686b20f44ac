// Deployment settings: what a settings file may hold, what is refused, and what it installs.

#include "test_state.h"

namespace {
QByteArray settingsWith(const char* key, const QJsonValue& value) {
    QFile f(QStringLiteral(SG_DEPLOYMENT_FILE));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (value.isUndefined())
        o.remove(QLatin1String(key));
    else
        o.insert(QLatin1String(key), value);
    return QJsonDocument(o).toJson();
}
} // namespace

void StateTest::deploymentErrors_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("badKey");
    QTest::addColumn<QString>("secret");
    QTest::newRow("passphrase not ascii") << settingsWith("payload_passphrase", QString::fromUtf8("pässwort-x1"))
                                          << "payload_passphrase" << QString::fromUtf8("pässwort-x1");
    QTest::newRow("iv short") << settingsWith("payload_iv", "00112233445566778899aabbccddee") << "payload_iv"
                              << "00112233445566778899aabbccddee";
    QTest::newRow("iv not hex") << settingsWith("payload_iv", "zz112233445566778899aabbccddeeff") << "payload_iv"
                                << "zz112233445566778899aabbccddeeff";
    QTest::newRow("school id upper") << settingsWith("school_id", "3F9A2C7D1B8E4A6F0C5D9E2B7A1F4C8D") << "school_id"
                                     << "";
    QTest::newRow("app code 6") << settingsWith("app_code", "GEMSDE") << "app_code"
                                << "";
    QTest::newRow("missing base") << settingsWith("server_base_plain", QJsonValue::Undefined) << "server_base_plain"
                                  << "";
    QTest::newRow("passphrase number") << settingsWith("payload_passphrase", 12345678901.0) << "payload_passphrase"
                                       << "12345678901";
    QTest::newRow("timeout zero") << settingsWith("transfer_timeout_seconds", 0) << "transfer_timeout_seconds"
                                  << "";
    QTest::newRow("timeout an hour") << settingsWith("transfer_timeout_seconds", 3600) << "transfer_timeout_seconds"
                                     << "";
    QTest::newRow("timeout as text") << settingsWith("transfer_timeout_seconds", "30") << "transfer_timeout_seconds"
                                     << "";
    QTest::newRow("school name a number") << settingsWith("school_name_en", 7) << "school_name_en"
                                          << "";
    QTest::newRow("kiosk queue as text") << settingsWith("kiosk_offline_queue", "yes") << "kiosk_offline_queue"
                                         << "";
}

void StateTest::transferTimeout_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("ms");
    QTest::newRow("absent: 30 s") << QJsonValue(QJsonValue::Undefined) << 30000;
    QTest::newRow("null: 30 s") << QJsonValue(QJsonValue::Null) << 30000;
    QTest::newRow("5 s") << QJsonValue(5) << 5000;
    QTest::newRow("2.5 s") << QJsonValue(2.5) << 2500;
    QTest::newRow("the most, 600 s") << QJsonValue(600) << 600000;
}

void StateTest::transferTimeout() {
    QFETCH(QJsonValue, value);
    QFETCH(int, ms);
    DeploymentSettings s;
    QVERIFY(!Deployment::parse(settingsWith("transfer_timeout_seconds", value), "/", s));
    QCOMPARE(s.transfer_timeout_ms, ms);
}

// The school's names for the login screen are optional: absent, the app keeps its own.
void StateTest::schoolNames() {
    DeploymentSettings s;
    QVERIFY(!Deployment::parse(settingsWith("school_name_en", QJsonValue::Undefined), "/", s));
    QVERIFY(s.school_name_en.isEmpty() && s.school_name_tc.isEmpty());
    QByteArray named = settingsWith("school_name_en", QStringLiteral(" Hill School "));
    QJsonObject o = QJsonDocument::fromJson(named).object();
    o.insert(QStringLiteral("school_name_tc"), QStringLiteral("山邊學校"));
    QVERIFY(!Deployment::parse(QJsonDocument(o).toJson(), "/", s));
    QCOMPARE(s.school_name_en, QStringLiteral("Hill School"));
    QCOMPARE(s.school_name_tc, QStringLiteral("山邊學校"));
}

// The kiosk's queue is off unless the deployment turns it on.
void StateTest::kioskOfflineQueue() {
    for (const auto& [value, on] :
         {std::pair{QJsonValue(QJsonValue::Undefined), false}, std::pair{QJsonValue(QJsonValue::Null), false},
          std::pair{QJsonValue(false), false}, std::pair{QJsonValue(true), true}}) {
        DeploymentSettings s;
        s.kiosk_offline_queue = !on;
        QVERIFY(!Deployment::parse(settingsWith("kiosk_offline_queue", value), "/", s));
        QCOMPARE(s.kiosk_offline_queue, on);
    }
}

void StateTest::deploymentErrors() {
    QFETCH(QByteArray, json);
    QFETCH(QString, badKey);
    QFETCH(QString, secret);
    QVERIFY(!json.isEmpty());
    DeploymentSettings s;
    const auto err = Deployment::parse(json, "/", s);
    QVERIFY(err.has_value());
    QVERIFY2(err->contains(badKey), qPrintable(*err));
    QVERIFY(!err->contains('\n'));
    if (!secret.isEmpty()) QVERIFY2(!err->contains(secret), qPrintable(*err));
}

void StateTest::deploymentInstallsRecords() {
    DeploymentSettings s;
    QVERIFY(!Deployment::parse(settingsWith("ca_certificates", "certs/ca.pem"), "/etc/sg", s));
    QCOMPARE(s.ca_certificates, QStringLiteral("/etc/sg/certs/ca.pem"));
    QCOMPARE(s.payload_iv.size(), 16);
    Deployment::install(s);
    QCOMPARE(App_Info::app_code, s.app_code);
    QCOMPARE(user_info::school_id, s.school_id);
    QCOMPARE(user_info::school_id.size(), 32);
}

void StateTest::builtInSettingsSendNothingInClear() {
    const DeploymentSettings s = Deployment::compiledIn();
    for (const QString* url : {&s.server_base_plain, &s.server_base_secured, &s.web_base, &s.relay_endpoint})
        QVERIFY2(url->startsWith(QLatin1String("https://")), qPrintable(*url));
    QCOMPARE(Deployment::cleartextRefusal(s), std::nullopt);
}

void StateTest::cleartextSettingsAreRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain base over http") << "server_base_plain"
                                          << "http://127.0.0.1:8080";
    QTest::newRow("secured base over http") << "server_base_secured"
                                            << "http://127.0.0.1:8443";
    QTest::newRow("web pages over http") << "web_base"
                                         << "http://127.0.0.1:8443";
    QTest::newRow("relay over http") << "relay_endpoint"
                                     << "http://127.0.0.1:8080/relay/catsend.php";
    QTest::newRow("upper-case scheme is still http") << "relay_endpoint"
                                                     << "HTTP://127.0.0.1/relay.php";
    QTest::newRow("no scheme") << "server_base_plain"
                               << "127.0.0.1:8443";
    QTest::newRow("no host") << "server_base_plain"
                             << "https:///x";
}

void StateTest::cleartextSettingsAreRefused() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    DeploymentSettings s;
    QCOMPARE(Deployment::parse(settingsWith(qPrintable(key), value), "/", s), std::nullopt);
    const auto err = Deployment::cleartextRefusal(s);
    QVERIFY(err.has_value());
    QVERIFY2(err->contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(*err));
    QVERIFY(err->contains(QLatin1String("https://")));
}

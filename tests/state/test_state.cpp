// Session records, text table, settings store, protected store and deployment settings.

#include "CredentialStore.h"
#include "DeploymentSettings.h"
#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class StateTest : public QObject {
    Q_OBJECT
private slots:
    void initialValues();
    void gemKinds_data();
    void gemKinds();
    void secondGemAnswerReplacesDict();
    void cameraStop();
    void languageShow_data();
    void languageShow();
    void tableFilledOnce();
    void settingsStore();
    void protectedStoreNeverInClear();
    void protectedStoreRejectsTampering();
    void deploymentErrors_data();
    void deploymentErrors();
    void transferTimeout_data();
    void transferTimeout();
    void deploymentInstallsRecords();
    void builtInSettingsSendNothingInClear();
    void cleartextSettingsAreRefused_data();
    void cleartextSettingsAreRefused();
};

void StateTest::initialValues() {
    QCOMPARE(App_Info::Version, QStringLiteral(SCHOOLGEMS_VERSION));
    QCOMPARE(App_Info::loginlock, false);
    QCOMPARE(App_Info::Language_code, QStringLiteral("En"));
    QCOMPARE(user_info::Aspect_ratio, QStringLiteral("16:9"));
    QCOMPARE(user_info::gem_name[0], QStringLiteral("gem1"));
    QCOMPARE(user_info::gem_name_s[4], QStringLiteral("gem5"));
    QCOMPARE(user_info::gem_num[2], QStringLiteral("0"));
    QCOMPARE(user_info::gem_info[4], QStringLiteral("gem_info_5"));
    QVERIFY(user_info::gem_dict.isEmpty());
    QVERIFY(!user_info::gem_dict.contains(QStringLiteral("R")));
    QVERIFY(!user_info::signedIn());
    QVERIFY(camera_settings::device == nullptr);
    QVERIFY(Reward_settings::reward_id.isNull());
}

void StateTest::gemKinds_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("server names") << QStringList{"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"}
                                  << QStringList{"R", "E", "A", "C", "H"};
    QTest::newRow("lower case") << QStringList{"responsibility", "etiquette", "academics", "co-curriculars", "health"}
                                << QStringList{"R", "E", "A", "C", "H"};
    QTest::newRow("empty name") << QStringList{"Responsibility", "", "Academics", "Co-curriculars", "Health"}
                                << QStringList{"R", "", "A", "C", "H"};
}

void StateTest::gemKinds() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, keys);
    std::array<QString, 5> in;
    for (int i = 0; i < 5; ++i) in[std::size_t(i)] = names[i];
    storeGemKinds(in);
    for (int i = 0; i < 5; ++i) {
        const auto k = std::size_t(i);
        QCOMPARE(user_info::gem_name[k], keys[i]);
        QCOMPARE(user_info::gem_name_s[k], keys[i]);
        const gem_settings g = user_info::gem_dict.value(keys[i]);
        QCOMPARE(g.gem_img, QStringLiteral("Images/Gem/gem_%1").arg(i + 1));
        QCOMPARE(g.gem_tyep, QStringLiteral("Images/Mission/label_%1").arg(i + 1));
    }
}

void StateTest::secondGemAnswerReplacesDict() {
    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
    storeGemKinds({"Xa", "Yb", "Zc", "Wd", "Ve"});
    QCOMPARE(user_info::gem_dict.size(), 5);
    QVERIFY(!user_info::gem_dict.contains(QStringLiteral("R")));
    QCOMPARE(user_info::gem_dict.value("X").gem_img, QStringLiteral("Images/Gem/gem_1"));
}

namespace {
struct FakeCamera : CameraDevice {
    int stops = 0;
    void stop() override { ++stops; }
};
} // namespace

void StateTest::cameraStop() {
    FakeCamera cam;
    camera_settings::device = &cam;
    camera_settings::stopCamera();
    camera_settings::stopCamera(); // second stop has nothing to stop
    QCOMPARE(cam.stops, 1);
    QVERIFY(camera_settings::device == nullptr);
}

void StateTest::languageShow_data() {
    RA0_Language::open();
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chinese keeps CRLF") << "msg01_1" << "Ch_Zh" << QString::fromUtf8("無法與伺服器連接\r\n請稍後重新嘗試");
    QTest::newRow("lower-case en falls back") << "msg01" << "en" << QString::fromUtf8("語言系統出現問題 ( en )");
    QTest::newRow("shop 1") << "Shop_msg01" << "En" << "No product";
    QTest::newRow("shop 2 same English") << "Shop_msg02" << "En" << "No product";
    QTest::newRow("misspelling kept") << "pw_msg06" << "En" << "The system will lbe ogged out in 5 seconds";
    QTest::newRow("ascii commas in chinese") << "msg01_2" << "Ch_Zh" << QString::fromUtf8("無法連線,請檢查你的連線");
}

void StateTest::languageShow() {
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QVERIFY(Language::Language_Dictionary.contains(key));
    QCOMPARE(Language::Language_Dictionary.value(key).Language_Show(code), expected);
}

void StateTest::tableFilledOnce() {
    RA0_Language::open();
    QCOMPARE(Language::Language_Dictionary.size(), 36);
    const auto before = Language::Language_Dictionary.keys();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(".*"));
    QCOMPARE(RA0_Language::open(), false);
    QCOMPARE(Language::Language_Dictionary.keys(), before);
    QCOMPARE(Language::text("gem"), QStringLiteral("Star"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("missing text key.*"));
    QCOMPARE(Language::text("no_such_key"), QStringLiteral("no_such_key"));
}

void StateTest::settingsStore() {
    QTemporaryDir dir;
    SettingsStore::setDataDir(dir.path());
    auto& s = SettingsStore::instance();
    QVERIFY(!s.HasKey("Keeplogin"));
    QCOMPARE(s.GetInt("Keeplogin", 7), 7);
    s.SetInt("Keeplogin", 1);
    s.SetString("User_AC", QString::fromUtf8("學生01"));
    s.Save();
    SettingsStore::setDataDir(dir.path()); // reopen from disk
    auto& again = SettingsStore::instance();
    QCOMPARE(again.GetInt("Keeplogin"), 1);
    QCOMPARE(again.GetString("User_AC"), QString::fromUtf8("學生01"));
    again.DeleteKey("User_AC");
    QVERIFY(!again.HasKey("User_AC"));
}

void StateTest::protectedStoreNeverInClear() {
    QTemporaryDir dir;
    SettingsStore::setDataDir(dir.path());
    const QString secret = QStringLiteral("pa55-Wörd-秘密");
    auto& store = CredentialStore::instance();
    QCOMPARE(store.backendName(), QStringLiteral("encrypted file"));
    QVERIFY(store.write("User_PW", secret));
    SettingsStore::instance().SetString("User_AC", "student01");
    SettingsStore::instance().Save();
    CredentialStore::reset();
    QCOMPARE(CredentialStore::instance().read("User_PW").value_or(QString()), secret);

    // No file the store wrote holds the password in any common encoding.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(f.fileName()));
        QVERIFY(!bytes.contains(secret.toUtf8().toBase64()));
        QVERIFY(!bytes.contains("pa55"));
        ++files;
    }
    QVERIFY(files >= 2);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("credential.key")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));

    QVERIFY(CredentialStore::instance().remove("User_PW"));
    QVERIFY(!CredentialStore::instance().has("User_PW"));
}

void StateTest::protectedStoreRejectsTampering() {
    QTemporaryDir dir;
    auto backend = makeEncryptedFileBackend(dir.path());
    QVERIFY(backend->write("Kiosk_PassCode", "4321"));
    QVERIFY(backend->write("User_PW", "secret"));
    // Swapping two sealed values must not pass one off as the other.
    QFile f(dir.filePath("credentials.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    const auto pw = o.value("User_PW");
    o.insert("User_PW", o.value("Kiosk_PassCode"));
    o.insert("Kiosk_PassCode", pw);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson());
    f.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("protected value User_PW.*"));
    QVERIFY(!backend->read("User_PW").has_value());
}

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
    QTest::newRow("school id upper") << settingsWith("school_id", "3F9A2C7D1B8E4A6F0C5D9E2B7A1F4C8D") << "school_id" << "";
    QTest::newRow("app code 6") << settingsWith("app_code", "GEMSDE") << "app_code" << "";
    QTest::newRow("missing base") << settingsWith("server_base_plain", QJsonValue::Undefined) << "server_base_plain" << "";
    QTest::newRow("passphrase number") << settingsWith("payload_passphrase", 12345678901.0) << "payload_passphrase"
                                       << "12345678901";
    QTest::newRow("timeout zero") << settingsWith("transfer_timeout_seconds", 0) << "transfer_timeout_seconds" << "";
    QTest::newRow("timeout an hour") << settingsWith("transfer_timeout_seconds", 3600) << "transfer_timeout_seconds"
                                     << "";
    QTest::newRow("timeout as text") << settingsWith("transfer_timeout_seconds", "30") << "transfer_timeout_seconds"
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
    QTest::newRow("plain base over http") << "server_base_plain" << "http://127.0.0.1:8080";
    QTest::newRow("secured base over http") << "server_base_secured" << "http://127.0.0.1:8443";
    QTest::newRow("web pages over http") << "web_base" << "http://127.0.0.1:8443";
    QTest::newRow("relay over http") << "relay_endpoint" << "http://127.0.0.1:8080/relay/catsend.php";
    QTest::newRow("upper-case scheme is still http") << "relay_endpoint" << "HTTP://127.0.0.1/relay.php";
    QTest::newRow("no scheme") << "server_base_plain" << "127.0.0.1:8443";
    QTest::newRow("no host") << "server_base_plain" << "https:///x";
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

QTEST_GUILESS_MAIN(StateTest)
#include "test_state.moc"

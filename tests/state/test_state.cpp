// Session records, text table, settings store and protected store.

#include "test_state.h"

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
    for (int i = 0; i < 5; ++i)
        in[std::size_t(i)] = names[i];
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
    QTest::newRow("chinese keeps CRLF") << "msg01_1"
                                        << "Ch_Zh" << QString::fromUtf8("無法與伺服器連接\r\n請稍後重新嘗試");
    QTest::newRow("lower-case en falls back") << "msg01"
                                              << "en" << QString::fromUtf8("語言系統出現問題 ( en )");
    QTest::newRow("shop 1") << "Shop_msg01"
                            << "En"
                            << "No product";
    QTest::newRow("shop 2 same English") << "Shop_msg02"
                                         << "En"
                                         << "No product";
    QTest::newRow("misspelling kept") << "pw_msg06"
                                      << "En"
                                      << "The system will lbe ogged out in 5 seconds";
    QTest::newRow("ascii commas in chinese") << "msg01_2"
                                             << "Ch_Zh" << QString::fromUtf8("無法連線,請檢查你的連線");
    QTest::newRow("kiosk saved") << "kiosk_saved"
                                 << "En"
                                 << "Saved, it will be sent when the network is back";
    QTest::newRow("kiosk saved, chinese") << "kiosk_saved"
                                          << "Ch_Zh" << QString::fromUtf8("已儲存,網絡恢復後會傳送");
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
    QCOMPARE(Language::Language_Dictionary.size(), 41); // 35, and 6 of the kiosk's queue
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

QTEST_GUILESS_MAIN(StateTest)

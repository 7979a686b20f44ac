// Kiosk setup against the loopback server: the allocation and time rules, what the creation
// request carries, one request however often Submit is pressed, and the remembered settings
// (the pass code only in protected storage).

#include "test_kiosk_env.h"

#include "CredentialStore.h"
#include "Taps.h"

#include <QDirIterator>
#include <QFile>

using namespace kiosk_test;

class TestKioskSetup : public QObject {
    Q_OBJECT

    // Types `text` into the time field `index` key by key and ends the editing with Return.
    static bool typeTime(TestShell& t, RAA5_Kiosk_Setup* s, int index, const QString& text) {
        if (!t.typeInto(index == 0 ? s->day : index == 1 ? s->hr : s->min, text)) return false;
        QTest::keyClick(&t.window(), Qt::Key_Return);
        return true;
    }
    // Taps the plus ("add") or minus ("reduce") of gem kind k.
    static bool tapGem(TestShell& t, RAA5_Kiosk_Setup* s, int k, const char* which) {
        return t.tap(s->GemElements[k].find(QString::fromLatin1(which)));
    }
    // Taps the remember toggle until it shows `on`.
    static bool setRemember(TestShell& t, RAA5_Kiosk_Setup* s, bool on) {
        if (s->saveToggleOn() != on && !t.tap(s->SavePreference)) return false;
        return s->saveToggleOn() == on;
    }

  private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA3_Main", "RAA3_Reward_QR", "RAA4_Reward_Batch"});
        CameraSources::setNoCamera(true);
    }
    void init() {
        signInTeacher();
        RAA6_Kiosk_QR::passCode.clear();
    }

    void requestCarriesAllocationAndMinutes_data() {
        QTest::addColumn<QList<int>>("adds");
        QTest::addColumn<QStringList>("time");
        QTest::addColumn<QString>("gemNum");
        QTest::addColumn<int>("minute");
        QTest::newRow("1,0,2 and 1 d 2 h 30 min")
            << QList<int>{0, 2, 2} << QStringList{"1", "2", "30"} << "[1,0,2,0,0]" << 1590;
        QTest::newRow("nothing, no time") << QList<int>{} << QStringList{"0", "0", "0"} << "[0,0,0,0,0]" << 0;
        QTest::newRow("hours and minutes past their range")
            << QList<int>{4} << QStringList{"0", " 25", "+61 "} << "[0,0,0,0,1]" << 1561;
        QTest::newRow("a huge day count stays within 32 bits")
            << QList<int>{1} << QStringList{"2000000000", "0", "0"} << "[0,1,0,0,0]" << 2147483647;
    }
    void requestCarriesAllocationAndMinutes() {
        QFETCH(QList<int>, adds);
        QFETCH(QStringList, time);
        QFETCH(QString, gemNum);
        QFETCH(int, minute);
        SG_OPEN_ENV(env);
        clearKioskStore();
        env.server->answerSealed(kAdd, kioskAnswer(false));
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        for (int k : adds)
            QVERIFY(tapGem(t, s, k, "add"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(typeTime(t, s, i, time[i]));
        QVERIFY(t.typeInto(s->info, QStringLiteral("Hall kiosk 禮堂")));
        QVERIFY(t.typeInto(s->password, QStringLiteral("4321")));
        QVERIFY(t.tap(t.find("Submit")));
        QVERIFY(env.server->waitForRequests(1));
        const RecordedRequest r = env.server->requests(kAdd).first();
        QVERIFY(r.sealed);
        QCOMPARE(r.field("gem_num"), gemNum);
        QVERIFY(r.fields.value("minute").isDouble()); // an integer field, not text
        QCOMPARE(r.fields.value("minute").toInt(), minute);
        QCOMPARE(r.field("user_id"), user_info::user_id);
        QCOMPARE(r.field("school_id"), user_info::school_id);
        QCOMPARE(r.field("info"), QStringLiteral("Hall kiosk 禮堂"));
        QCOMPARE(r.field("password"), QStringLiteral("4321"));
        QCOMPARE(r.field("remark"), QString(""));
        // The integer field comes first, then the text fields in the order added.
        QStringList order{"minute", "user_id", "school_id", "info", "gem_num", "password", "remark"};
        qsizetype last = -1;
        for (const QString& k : order) {
            const qsizetype at = r.json.indexOf('"' + k + '"');
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        // A refusal makes Submit usable again, with every value kept.
        QTRY_VERIFY(!s->isSubmitting);
        QCOMPARE(s->gemNumText(), gemNum);
    }

    // As a user does it: keys into the time fields, then straight a tap on Start, with no
    // other tap that would end the editing of the last field first.
    void typedTimeThenStartSendsTheTypedTime() {
        SG_OPEN_ENV(env);
        clearKioskStore();
        env.server->answerSealed(kAdd, kioskAnswer(false));
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QVERIFY(t.typeInto(s->day, "1"));
        QVERIFY(t.typeInto(s->hr, "2"));
        QVERIFY(t.typeInto(s->min, "30"));
        QVERIFY(t.tap(t.find("Submit")));
        QTRY_COMPARE(env.server->requests(kAdd).size(), 1);
        QCOMPARE(env.server->requests(kAdd).first().fields.value("minute").toInt(), 1590);
        QCOMPARE(s->dayHrMinVal, (std::array<qint32, 3>{1, 2, 30}));
    }

    void countEditing_data() {
        QTest::addColumn<QStringList>("steps"); // "+", "-" or a typed text
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reduce at 0 stays 0") << QStringList{"-"} << 0 << "0";
        QTest::newRow("add twice") << QStringList{"+", "+"} << 2 << "2";
        QTest::newRow("typed -3 then reduce") << QStringList{"-3", "-"} << -3 << "-3";
        QTest::newRow("typed -3, reduce, add") << QStringList{"-3", "-", "+"} << -2 << "-2";
        QTest::newRow("abc puts the number back") << QStringList{"+", "+", "+", "abc"} << 3 << "3";
        QTest::newRow("typed with blanks and sign") << QStringList{" +12 "} << 12 << " +12 ";
        QTest::newRow("beyond 32 bits is refused") << QStringList{"5", "2147483648"} << 5 << "5";
    }
    void countEditing() {
        QFETCH(QStringList, steps);
        QFETCH(int, count);
        QFETCH(QString, shown);
        SG_OPEN_ENV(env);
        clearKioskStore();
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        for (const QString& step : steps) {
            if (step == "+")
                QVERIFY(tapGem(t, s, 3, "add"));
            else if (step == "-")
                QVERIFY(tapGem(t, s, 3, "reduce"));
            else
                QVERIFY(pasteInto(t, s->GemsCountField[3], step));
        }
        QCOMPARE(s->GemCounts[3], count);
        QCOMPARE(s->GemsCountField[3].text(), shown);
        QCOMPARE(s->GemCounts[2], 0);
    }

    void timeFieldRestoresOnBadText() {
        SG_OPEN_ENV(env);
        clearKioskStore();
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QVERIFY(typeTime(t, s, 1, "5"));
        QVERIFY(typeTime(t, s, 1, "five"));
        QCOMPARE(s->hr.text(), QStringLiteral("5"));
        QCOMPARE(s->dayHrMinVal[1], 5);
    }

    void submitTwiceSendsOnce() {
        SG_OPEN_ENV(env);
        clearKioskStore();
        env.server->answerSealed(kAdd, kioskAnswer(false));
        env.server->delay(kAdd, 400);
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QVERIFY(t.tap(t.find("Submit")));
        QVERIFY(t.tap(t.find("Submit")));
        QVERIFY(tapGem(t, s, 0, "add")); // editing waits too
        QCOMPARE(s->GemCounts[0], 0);
        QTRY_VERIFY(!s->isSubmitting);
        QTest::qWait(200);
        QCOMPARE(env.server->requests(kAdd).size(), 1);
        QVERIFY(t.tap(t.find("Submit"))); // usable again after the refusal
        QVERIFY(env.server->waitForRequests(2));
    }

    void networkFailureLeavesSubmitUsable() {
        SG_OPEN_ENV(env);
        clearKioskStore();
        env.server->answerStatus(kAdd, 500);
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QVERIFY(t.tap(t.find("Submit")));
        QVERIFY(env.server->waitForRequests(1));
        QTRY_VERIFY(!s->isSubmitting);
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RAA5_Kiosk_Setup"));
        QVERIFY(!topDialog(t)); // nothing is shown
    }

    void saveToggle_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("on: remembered") << true;
        QTest::newRow("off: forgotten") << false;
    }
    void saveToggle() {
        QFETCH(bool, save);
        SG_OPEN_ENV(env);
        // Earlier settings, which an "off" creation must delete.
        SettingsStore::instance().SetString("Kiosk_Info", "old");
        SettingsStore::instance().SetInt("Kiosk_Gem0", 9);
        CredentialStore::instance().write(RAA5_Kiosk_Setup::kPassCodeKey, "old-code");
        env.server->answerSealed(kAdd, kioskAnswer(true, QStringLiteral("k-55")));
        {
            TestShell t;
            QVERIFY(t.open("RAA5_Kiosk_Setup"));
            auto* s = screen<RAA5_Kiosk_Setup>(t);
            QCOMPARE(s->GemCounts[0], 9); // the earlier settings were read
            QCOMPARE(s->password.text(), QStringLiteral("old-code"));
            QVERIFY(pasteInto(t, s->GemsCountField[0], QStringLiteral("0")));
            QVERIFY(t.typeInto(s->info, QStringLiteral("Library")));
            QVERIFY(pasteInto(t, s->GemsCountField[1], QStringLiteral("2")));
            QVERIFY(tapGem(t, s, 4, "add"));
            QVERIFY(typeTime(t, s, 0, "1"));
            QVERIFY(typeTime(t, s, 2, "45"));
            QVERIFY(t.typeInto(s->password, QStringLiteral("pass word 7")));
            QVERIFY(setRemember(t, s, save));
            QVERIFY(!t.savePng(save ? "kiosk_setup_filled_tall" : "kiosk_setup_off_tall").isEmpty());
            QVERIFY(t.tap(t.find("Submit")));
            QVERIFY(t.waitFor("RAA6_Kiosk_QR"));
            QCOMPARE(RAA6_Kiosk_QR::kioskId, QStringLiteral("k-55"));
            QCOMPARE(RAA6_Kiosk_QR::info, QStringLiteral("Library"));
            QCOMPARE(RAA6_Kiosk_QR::gemCounts, (QList<qint32>{0, 2, 0, 0, 1}));
            QCOMPARE(RAA6_Kiosk_QR::passCode, QStringLiteral("pass word 7"));
        }
        SettingsStore& st = SettingsStore::instance();
        for (const QString& k : RAA5_Kiosk_Setup::kStoreKeys)
            QCOMPARE(st.HasKey(k), save);
        QCOMPARE(CredentialStore::instance().has(RAA5_Kiosk_Setup::kPassCodeKey), save);
        QVERIFY(!st.HasKey(RAA5_Kiosk_Setup::kPassCodeKey)); // never in the plain store
        // The pass code is in no file of the data folder in clear.
        QDirIterator files(env.dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("pass word 7"), qPrintable(f.fileName()));
        }

        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QCOMPARE(s->info.text(), save ? QStringLiteral("Library") : QString());
        QCOMPARE(s->GemsCountField[1].text(), save ? QStringLiteral("2") : QStringLiteral("0"));
        QCOMPARE(s->GemCounts, save ? (QList<qint32>{0, 2, 0, 0, 1}) : (QList<qint32>{0, 0, 0, 0, 0}));
        QCOMPARE(s->password.text(), save ? QStringLiteral("pass word 7") : QString());
        QCOMPARE(s->dayHrMinVal, save ? (std::array<qint32, 3>{1, 0, 45}) : (std::array<qint32, 3>{0, 0, 0}));
        QCOMPARE(s->min.text(), save ? QStringLiteral("45") : QStringLiteral("0"));
    }

    void looksFinishedInBothShapes_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tall") << QSize(540, 960);
        QTest::newRow("wide") << QSize(768, 1024);
    }
    void looksFinishedInBothShapes() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        clearKioskStore();
        TestShell t(window);
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        auto* s = screen<RAA5_Kiosk_Setup>(t);
        QVERIFY(tapGem(t, s, 0, "add"));
        QVERIFY(tapGem(t, s, 2, "add"));
        QVERIFY(t.typeInto(s->info, QStringLiteral("Lunch-time reading corner")));
        QCOMPARE(s->GemElements[2].find("GemKey").text(), QStringLiteral("A"));
        QVERIFY(!t.savePng(QStringLiteral("kiosk_setup_%1").arg(QTest::currentDataTag())).isEmpty());
    }

    void backAndHome_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("screen");
        QTest::newRow("back") << "Back"
                              << "2"
                              << "RAA2_Select_Reward";
        QTest::newRow("home, staff") << "Home_btn"
                                     << "2"
                                     << "RAA1_Main";
        QTest::newRow("home, identity 3") << "Home_btn"
                                          << "3"
                                          << "RA3_Main";
    }
    void backAndHome() {
        QFETCH(QString, button);
        QFETCH(QString, identity);
        QFETCH(QString, screen);
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        user_info::identity = identity;
        QVERIFY(t.tap(t.find(button)));
        QVERIFY(t.waitFor(screen));
    }
};

QTEST_MAIN(TestKioskSetup)
#include "test_kiosk_setup.moc"

// A kiosk against the reference server in this process: a teacher signs in, sets a kiosk up,
// and two generated student cards are shown in turn through the camera path; each student's
// gems go up by the allocation once, and the teacher leaves with the pass code. With the
// deployment's offline queue, through a relay the test cuts and restores: scans made while the
// link is down are kept and sent once it is back, each awarded once, across a restart too.

#include "test_demo_env.h"

#include "../fixtures/TcpRelay.h"
#include "../server/ServerFixture.h"

#include "CameraFeed.h"
#include "CameraPermission.h"
#include "KioskOffline.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "RAA4_Reward_Batch.h"
#include "RAA5_Kiosk_Setup.h"
#include "RAA6_Kiosk_QR.h"
#include "ScanCamera.h"
#include "ScanMedia.h"
#include "WebPanel.h"

#include "CredentialStore.h"
#include "DeploymentSettings.h"
#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"
#include "store/Db.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestKioskServer : public QObject {
    Q_OBJECT
    DemoSchool demo{true};
    ServerFixture& server = demo.server;
    QTemporaryDir media;

  private slots:
    void initTestCase() {
        QVERIFY(media.isValid());
        QVERIFY(demo.start());
    }

    void teacherRunsAKioskForTwoStudents() {
        // Card A, then nobody for five seconds (the feedback panel's four among them), then card B.
        const QImage a = scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::QR, "30005", 420), 5, 21);
        const QImage b = scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::Code128, "student06", 900), -3, 22);
        QList<QImage> frames{a, a};
        for (int i = 0; i < 10; ++i)
            frames << scanmedia::blankFrame(100 + i);
        frames << b << b << scanmedia::blankFrame(200) << scanmedia::blankFrame(201);
        const QString clip = scanmedia::clip(frames, 2, media.path(), QStringLiteral("two_cards"));
        QVERIFY(!clip.isEmpty());

        const QList<int> beforeA = server.gems(QStringLiteral("30005"));
        const QList<int> beforeB = server.gems(QStringLiteral("30006"));
        QCOMPARE(beforeA.size(), 5);

        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("teacher01"), QStringLiteral("RAA1_Main")));

        QVERIFY(t.open(QStringLiteral("RAA5_Kiosk_Setup")));
        auto* setup = qobject_cast<RAA5_Kiosk_Setup*>(t.navigator().currentScript());
        QVERIFY(setup);
        for (int k : {0, 0, 2})
            QVERIFY(t.tap(setup->GemElements[k].find(QStringLiteral("add"))));
        QVERIFY(t.typeInto(setup->min, QStringLiteral("30")));
        QTest::keyClick(&t.window(), Qt::Key_Return);
        QVERIFY(t.typeInto(setup->info, QStringLiteral("Library kiosk")));
        QVERIFY(t.typeInto(setup->password, QStringLiteral("2468")));
        CameraSources::useMediaFile(clip);
        QVERIFY(t.tap(t.find(QStringLiteral("Submit"))));
        QVERIFY(t.waitFor(QStringLiteral("RAA6_Kiosk_QR")));
        auto* kiosk = qobject_cast<RAA6_Kiosk_QR*>(t.navigator().currentScript());
        QVERIFY(!RAA6_Kiosk_QR::kioskId.isEmpty());

        const QList<int> alloc{2, 0, 1, 0, 0};
        auto plus = [&](const QList<int>& before) {
            QList<int> out = before;
            for (int i = 0; i < 5; ++i)
                out[i] += alloc[i];
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(server.gems(QStringLiteral("30005")), plus(beforeA), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(kiosk->FeedbackPanel.isShown(), 5000);
        QVERIFY(!kiosk->FailMessage.isShown());
        QTRY_COMPARE_WITH_TIMEOUT(server.gems(QStringLiteral("30006")), plus(beforeB), 20000);
        // Once the last card is gone and its panel closed, nothing more was awarded.
        QTRY_VERIFY_WITH_TIMEOUT(!kiosk->FeedbackPanel.isShown(), 10000);
        QCOMPARE(server.gems(QStringLiteral("30005")), plus(beforeA));
        QCOMPARE(server.gems(QStringLiteral("30006")), plus(beforeB));

        // The clip keeps showing the last card, and a panel it brings back may take a tap meant
        // for the bar: the user taps again.
        for (int i = 0; i < 30 && !t.find(QStringLiteral("QuitPanel")).isShown(); ++i) {
            t.tap(t.find(QStringLiteral("Back_btn")));
            QTest::qWait(100);
        }
        QVERIFY(t.find(QStringLiteral("QuitPanel")).isShown());
        QVERIFY(t.typeInto(kiosk->passcode, QStringLiteral("2468 ")));
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        QVERIFY(kiosk->WrongPasscodeLabel.isShown());
        QVERIFY(t.typeInto(kiosk->passcode, QStringLiteral("2468")));
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        QVERIFY(t.waitFor(QStringLiteral("RAA5_Kiosk_Setup")));
        QVERIFY(!camera_settings::device);
        CameraSources::useMediaFile({});

        // The reward page gets the sign-in session the server handed the app.
        WebPanel::installMaker([](QObject* owner) { return new WebPanel(owner); });
        QVERIFY(t.open(QStringLiteral("RAA4_Reward_Batch")));
        auto* page = qobject_cast<RAA4_Reward_Batch*>(t.navigator().currentScript());
        QVERIFY(page && page->webView);
        QStringList names;
        for (const WebPanel::Cookie& c : page->webView->cookies())
            names << c.name;
        QVERIFY2(names.contains(QStringLiteral("sg_session")), qPrintable(names.join(',')));
        WebPanel::installMaker({});
    }

  private:
    // A kiosk set up on the setup screen: one gem of the second kind a scan, for 30 minutes.
    static RAA6_Kiosk_QR* setUpKiosk(TestShell& t) {
        if (!t.open(QStringLiteral("RAA5_Kiosk_Setup"))) return nullptr;
        auto* setup = qobject_cast<RAA5_Kiosk_Setup*>(t.navigator().currentScript());
        if (!setup || !t.tap(setup->GemElements[1].find(QStringLiteral("add"))) ||
            !t.typeInto(setup->min, QStringLiteral("30")))
            return nullptr;
        QTest::keyClick(&t.window(), Qt::Key_Return);
        if (!t.typeInto(setup->password, QStringLiteral("1357")) || !t.tap(t.find(QStringLiteral("Submit"))) ||
            !t.waitFor(QStringLiteral("RAA6_Kiosk_QR")))
            return nullptr;
        return qobject_cast<RAA6_Kiosk_QR*>(t.navigator().currentScript());
    }
    // One code read once reading is free again; the picture its feedback showed.
    static QString scanOnce(RAA6_Kiosk_QR* k, const QString& code) {
        if (!QTest::qWaitFor([&] { return !k->paused && !k->scanInFlight() && !k->offline()->busy(); }, 20000))
            return QStringLiteral("still busy");
        emit k->barcodeReader->decoded(code);
        if (!QTest::qWaitFor([&] { return k->FeedbackPanel.isShown(); }, 20000)) return QStringLiteral("no panel");
        const QString shown = k->find(QStringLiteral("FeedbackPanel/BG/Icon")).picture();
        k->clickOK();
        return shown;
    }
    int scansOf(const QString& kiosk) const {
        Db db(server.database());
        return db.one("SELECT COUNT(*) FROM kiosk_scans WHERE kiosk_id = ?1", {kiosk})[0].toInt();
    }

  private slots:
    void scansKeptWhileTheLinkIsDown() {
        TcpRelay relay(quint16(server.server->httpsPort()));
        QVERIFY(relay.start());
        DeploymentSettings d = server.clientSettings();
        for (QString* base : {&d.server_base_plain, &d.server_base_secured, &d.web_base})
            *base = QStringLiteral("https://127.0.0.1:%1").arg(relay.port());
        d.kiosk_offline_queue = true;
        Deployment::install(d);
        KioskOffline::retryEvery = 300ms;
        const QString clip = scanmedia::clip({scanmedia::blankFrame(1), scanmedia::blankFrame(2)}, 2, media.path(),
                                             QStringLiteral("nobody"));
        CameraSources::useMediaFile(clip);
        auto restore = qScopeGuard([&] {
            Deployment::install(server.clientSettings());
            KioskOffline::retryEvery = 30s;
            CameraSources::useMediaFile({});
        });
        const QString student = QStringLiteral("30007");
        const int before = server.gems(student)[1];
        QString first;
        {
            TestShell t;
            QVERIFY(logInToDemo(t, QStringLiteral("teacher01"), QStringLiteral("RAA1_Main")));
            RAA6_Kiosk_QR* k = setUpKiosk(t);
            QVERIFY(k && k->offline());
            first = RAA6_Kiosk_QR::kioskId;
            const UiElement waiting = k->find(QStringLiteral("KioskWaiting"));
            // 30 scans: the link cut after 10 and back after 20.
            for (int i = 0; i < 30; ++i) {
                if (i == 10) relay.cut();
                if (i == 20) QVERIFY(relay.restore());
                const bool down = i >= 10 && i < 20;
                QCOMPARE(scanOnce(k, student), down ? k->SavedSprite : k->SuccessSprite);
                if (down) {
                    QCOMPARE(k->FailMessage.text(), Language::text(QStringLiteral("kiosk_saved")));
                    QCOMPARE(k->offline()->queue().waiting().size(), i - 9);
                    QVERIFY(waiting.isShown());
                    QCOMPARE(waiting.text(), QStringLiteral("%1 scans waiting to be sent").arg(i - 9));
                }
            }
            QTRY_VERIFY_WITH_TIMEOUT(k->offline()->queue().waiting().isEmpty() && !k->offline()->busy(), 20000);
            QVERIFY(!waiting.isShown());
            QCOMPARE(scansOf(first), 30);
            QCOMPARE(server.gems(student)[1], before + 30);

            // Killed with three waiting: nothing is left to do at the end but the protected store.
            relay.cut();
            for (int i = 0; i < 3; ++i)
                QCOMPARE(scanOnce(k, student), k->SavedSprite);
        }
        CredentialStore::reset();
        QVERIFY(relay.restore());
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("teacher01"), QStringLiteral("RAA1_Main")));
        RAA6_Kiosk_QR* k = setUpKiosk(t);
        QVERIFY(k && k->offline());
        QCOMPARE(k->offline()->queue().waiting().size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(scansOf(first), 33, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(k->offline()->queue().waiting().isEmpty(), 10000);
        QCOMPARE(server.gems(student)[1], before + 33);

        // Read after the kiosk's end (its start moved back past its 30 minutes): refused when
        // sent, and listed for staff behind the pass code until they clear it.
        const QList<int> late = server.gems(QStringLiteral("30008"));
        relay.cut();
        QCOMPARE(scanOnce(k, QStringLiteral("30008")), k->SavedSprite);
        {
            Db db(server.database());
            db.run("UPDATE kiosks SET created_at = created_at - 1860 WHERE id = ?1", {RAA6_Kiosk_QR::kioskId});
        }
        QVERIFY(relay.restore());
        QTRY_COMPARE_WITH_TIMEOUT(k->offline()->queue().refused().size(), 1, 10000);
        QVERIFY(k->offline()->queue().waiting().isEmpty());
        QCOMPARE(k->find(QStringLiteral("KioskWaiting")).text(), QStringLiteral("1 scans refused when sent"));
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QVERIFY(t.typeInto(k->passcode, QStringLiteral("1357")));
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        const UiElement panel = k->find(QStringLiteral("KioskLeavePanel"));
        QVERIFY(panel.isShown());
        const QString listed = k->find(QStringLiteral("RefusedText")).text();
        QVERIFY2(listed.startsWith(QStringLiteral("30008  ")) &&
                     listed.endsWith(QStringLiteral("The kiosk's time is over")),
                 qPrintable(listed));
        QVERIFY(t.tap(t.find(QStringLiteral("ClearRefused"))));
        QVERIFY(!panel.isShown());
        QVERIFY(k->offline()->queue().refused().isEmpty());
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        QVERIFY(t.waitFor(QStringLiteral("RAA5_Kiosk_Setup")));
        QCOMPARE(server.gems(QStringLiteral("30008")), late);
    }
};

QTEST_MAIN(TestKioskServer)
#include "test_kiosk_server.moc"

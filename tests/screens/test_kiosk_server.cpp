// A kiosk against the reference server in this process: a teacher signs in, sets a kiosk up,
// and two generated student cards are shown in turn through the camera path; each student's
// gems go up by the allocation once, and the teacher leaves with the pass code.

#include "test_demo_env.h"

#include "../server/ServerFixture.h"

#include "CameraFeed.h"
#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "RAA4_Reward_Batch.h"
#include "RAA5_Kiosk_Setup.h"
#include "RAA6_Kiosk_QR.h"
#include "ScanMedia.h"
#include "WebPanel.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"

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
};

QTEST_MAIN(TestKioskServer)
#include "test_kiosk_server.moc"

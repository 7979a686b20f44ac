// The kiosk's scan screen at work: a scan and the pause after it, the way out with the pass
// code, a wide picture seen whole, one panel at a time, one scan on its way, pause and resume.

#include "test_kiosk_qr_env.h"

#include "Dialogs.h"

class TestKioskQrScan : public KioskQrFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

    // A card held up: sent once as the student's code, then four seconds of feedback without
    // reading, then read and sent again.
    void scanThenPause_data() {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("msg");
        QTest::newRow("awarded") << true << "";
        QTest::newRow("refused, the server's text") << false << "The kiosk's time is over";
    }
    void scanThenPause() {
        QFETCH(bool, success);
        QFETCH(QString, msg);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(success, msg));
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QVERIFY(camera_settings::device);
        QVERIFY(env.server->waitForRequests(1, 15000));
        const RecordedRequest r = env.server->requests(kScan).first();
        QVERIFY(r.sealed);
        QCOMPARE(r.field("teacher_user_id"), user_info::user_id);
        QCOMPARE(r.field("student_id"), QStringLiteral("S-30031"));
        QCOMPARE(r.field("school_id"), user_info::school_id);
        QCOMPARE(r.field("kiosk_id"), QStringLiteral("17"));
        QCOMPARE(r.field("lang"), QStringLiteral("en"));

        QTRY_VERIFY_WITH_TIMEOUT(s->FeedbackPanel.isShown(), 10000);
        QVERIFY(s->paused);
        QCOMPARE(s->FailMessage.isShown(), !success);
        if (!success) QCOMPARE(s->FailMessage.text(), msg);
        QCOMPARE(s->find(QStringLiteral("FeedbackPanel/BG/Icon")).picture(),
                 success ? s->SuccessSprite : s->FailSprite);
        QCOMPARE(s->Second3.text(), QStringLiteral("Back in 3s..."));
        // The test steps the countdown itself; the clock must not step it meanwhile.
        s->findChild<QTimer*>(QStringLiteral("countdown"))->setInterval(3600 * 1000);
        // The code stays in view; several decode rounds pass without a second scan.
        QTest::qWait(1600);
        QCOMPARE(env.server->requests(kScan).size(), 1);
        const QStringList texts{"Back in 2s...", "Back in 1s...", "Back in 0s..."};
        for (const QString& text : texts) {
            tick(s);
            QCOMPARE(s->Second3.text(), text);
            QVERIFY(s->FeedbackPanel.isShown());
        }
        tick(s); // the fourth second ends the panel
        QVERIFY(!s->FeedbackPanel.isShown());
        QVERIFY(!s->paused);
        QVERIFY(!s->countdownRunning());
        // Reading again: the same card is sent again; the server decides whether it counts.
        QVERIFY(env.server->waitForRequests(2, 15000));
        QCOMPARE(env.server->requests(kScan).at(1).field("student_id"), QStringLiteral("S-30031"));
    }

    void exitWithPassCode_data() {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("passCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("right") << true << "2468"
                               << "2468" << true;
        QTest::newRow("wrong") << true << "2468"
                               << "2469" << false;
        QTest::newRow("trailing blank refused") << true << "2468"
                                                << "2468 " << false;
        QTest::newRow("case counts") << true << "Gate"
                                     << "gate" << false;
        QTest::newRow("empty matches empty") << true << ""
                                             << "" << true;
        QTest::newRow("no camera, right") << false << "2468"
                                          << "2468" << true;
        QTest::newRow("no camera, wrong") << false << "2468"
                                          << "" << false;
    }
    void exitWithPassCode() {
        QFETCH(bool, camera);
        QFETCH(QString, passCode);
        QFETCH(QString, typed);
        QFETCH(bool, leaves);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(true));
        RAA6_Kiosk_QR::passCode = passCode;
        if (camera) {
            CameraSources::setNoCamera(false);
            CameraSources::useMediaFile(cardClip);
        }
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        if (!camera) {
            QVERIFY(!camera_settings::device);
            QCOMPARE(cameraNotice(t), RAA6_Kiosk_QR::kNoCamera);
            QVERIFY(closeDialogs(t)); // the notice, read and closed
        } else {
            QVERIFY(camera_settings::device);
        }
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QVERIFY(s->paused);
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->WrongPasscodeLabel.isShown());
        // The card may have been read before Back on a slow machine: that scan ends, its answer
        // held behind the panel, and no other starts while the panel is open.
        QTRY_VERIFY_WITH_TIMEOUT(!s->scanInFlight(), 10000);
        const int sent = int(env.server->requests(kScan).size());
        QVERIFY(t.typeInto(s->passcode, typed));
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        if (leaves) {
            QTRY_COMPARE(t.navigator().currentName(), QStringLiteral("RAA5_Kiosk_Setup"));
            QVERIFY(!camera_settings::device);
            return;
        }
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RAA6_Kiosk_QR"));
        QVERIFY(s->WrongPasscodeLabel.isShown());
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(s->paused);
        // The exit panel keeps the camera from reading.
        if (camera) {
            QTest::qWait(1200);
            QCOMPARE(env.server->requests(kScan).size(), sent);
        }
        QVERIFY(!s->FeedbackPanel.isShown());
        const bool held = s->feedbackHeld();
        s->ClickCancel();
        QVERIFY(!s->QuitPanel.isShown());
        // A held answer is shown first, and reading waits for it.
        QCOMPARE(s->FeedbackPanel.isShown(), held);
        QCOMPARE(s->paused, held);
        if (camera) QVERIFY(env.server->waitForRequests(sent + 1, 15000));
    }

    // In the wide window the frame is taller than the screen: the picture is shown whole in the
    // part the screen shows, with dark bars above and below it, rather than cut to fill the frame.
    void widePictureWhole() {
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(true));
        env.server->delay(kScan, 20000); // no feedback panel over the picture meanwhile
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        const QSize window(1024, 768);
        TestShell t(window);
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        CameraView* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = t.find(QStringLiteral("cameraTexture")).item()->findChild<CameraView*>()) &&
                                     !view->shown().isNull(),
                                 10000);
        QVERIFY(view->shown().width() > view->shown().height()); // a landscape camera picture
        QTest::qWait(200);
        const QImage shot = t.window().grabWindow();
        const DesignCanvas::Placement at = DesignCanvas::placement(QSizeF(window));
        auto pixel = [&](double x, double y) {
            return shot.pixelColor((at.offset + QPointF(x, y) * at.scale).toPoint());
        };
        const QColor bar(20, 24, 28);
        // The picture is 1080 x 1080 * h / w, centred on the 1440-high screen; the bar above it
        // shows between the top bar and the picture (the bottom panel covers the one below).
        const double h = 1080.0 * view->shown().height() / view->shown().width();
        QCOMPARE(pixel(540, 720 - h / 2 - 30), bar);
        QVERIFY(pixel(540, 720 - h / 2 + 30) != bar);
    }

    // One panel at a time: an answer that comes while the exit panel is open is held there, its
    // countdown not running and reading paused; Cancel shows it for its full time, then reading
    // resumes. The exit panel opened over a feedback panel holds it the same way.
    void onePanelAtATime() {
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(false, QStringLiteral("Not a student of this school")));
        env.server->delay(kScan, 1500);
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QVERIFY(env.server->waitForRequests(1, 15000));
        s->Back_btn();
        QTRY_VERIFY_WITH_TIMEOUT(s->feedbackHeld(), 10000);
        QVERIFY(!s->countdownRunning());
        QVERIFY(s->paused);
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->FeedbackPanel.isShown());
        QTest::qWait(1200); // the card stays in view: nothing is read behind the panel
        QCOMPARE(env.server->requests(kScan).size(), 1);

        auto cancelShowsTheAnswer = [&] {
            s->ClickCancel();
            QVERIFY(!s->QuitPanel.isShown());
            QVERIFY(s->FeedbackPanel.isShown());
            QCOMPARE(s->FailMessage.text(), QStringLiteral("Not a student of this school"));
            QCOMPARE(s->Second3.text(), QStringLiteral("Back in 3s..."));
            QVERIFY(s->countdownRunning());
            QVERIFY(s->paused);
            s->findChild<QTimer*>(QStringLiteral("countdown"))->setInterval(3600 * 1000);
        };
        cancelShowsTheAnswer();
        tick(s);
        QCOMPARE(s->Second3.text(), QStringLiteral("Back in 2s..."));
        // Back over the feedback: the panel and its countdown wait behind the exit panel.
        s->Back_btn();
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->FeedbackPanel.isShown());
        QVERIFY(!s->countdownRunning());
        QVERIFY(s->paused);
        cancelShowsTheAnswer(); // its full time again
        QTest::qWait(1200);
        QCOMPARE(env.server->requests(kScan).size(), 1);
        for (int i = 0; i < 4; ++i)
            tick(s);
        QVERIFY(!s->FeedbackPanel.isShown());
        QVERIFY(!s->paused);
        QVERIFY(env.server->waitForRequests(2, 15000)); // reading again

        // A camera notice on coming back waits for the exit panel too.
        s->Back_btn();
        s->OnApplicationPause(true);
        CameraSources::setNoCamera(true);
        s->OnApplicationPause(false);
        QVERIFY(s->QuitPanel.isShown());
        QCOMPARE(cameraNotice(t), QString());
        s->ClickCancel();
        QCOMPARE(cameraNotice(t), RAA6_Kiosk_QR::kNoCameraOnResume);
    }

    // One scan on its way at a time: Cancel while it waits does not let reading start another;
    // its answer is shown when it comes, and only then is the next card read.
    void oneScanInFlightAcrossCancel() {
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(true));
        env.server->hold(kScan);
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QTRY_COMPARE_WITH_TIMEOUT(env.server->waiting(kScan), 1, 15000);
        QVERIFY(s->scanInFlight());
        for (int round = 0; round < 2; ++round) {
            s->Back_btn();
            s->ClickCancel();
            QVERIFY(s->paused);
            QTest::qWait(1200); // decode rounds pass with the card in view
            QCOMPARE(env.server->requests(kScan).size(), 1);
        }
        env.server->release(kScan, 0);
        QTRY_VERIFY_WITH_TIMEOUT(s->FeedbackPanel.isShown(), 10000);
        QVERIFY(!s->scanInFlight());
        QVERIFY(!s->FailMessage.isShown());
        s->findChild<QTimer*>(QStringLiteral("countdown"))->setInterval(3600 * 1000);
        for (int i = 0; i < 4; ++i)
            tick(s);
        QVERIFY(!s->paused);
        QTRY_COMPARE_WITH_TIMEOUT(env.server->waiting(kScan), 1, 15000);
        QCOMPARE(env.server->requests(kScan).size(), 2);
        env.server->release(kScan, 1);
    }

    // Sent to the background the feed stops; brought back, a new feed reads again.
    void pauseAndResume() {
        SG_OPEN_ENV(env);
        env.server->answerSealed(kScan, scanAnswer(true));
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        s->Back_btn(); // hold reading while the app goes away
        s->OnApplicationPause(true);
        QVERIFY(camera_settings::device);
        auto* before = static_cast<CameraFeed*>(camera_settings::device);
        QVERIFY(!before->isRunning());
        s->OnApplicationPause(false);
        QVERIFY(camera_settings::device && camera_settings::device != before);
        s->ClickCancel();
        QVERIFY(env.server->waitForRequests(1, 15000));
        // Back without a camera: the resume notice, and nothing recorded changes.
        s->OnApplicationPause(true);
        CameraSources::setNoCamera(true);
        s->OnApplicationPause(false);
        QCOMPARE(cameraNotice(t), RAA6_Kiosk_QR::kNoCameraOnResume);
    }
};

QTEST_MAIN(TestKioskQrScan)
#include "test_kiosk_qr_scan.moc"

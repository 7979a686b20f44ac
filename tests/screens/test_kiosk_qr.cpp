// The kiosk screen: the star region's layout, the allocation labels, a scan sent as the
// student's code with the four-second pause after it, and leaving with the pass code, with
// and without a camera. The camera is a generated clip played through the real sink path.

#include "test_kiosk_env.h"

#include "AppShell.h"
#include "CameraView.h"
#include "Kiosk_QR_ShowStarRegion.h"
#include "ScanCamera.h"
#include "ScanMedia.h"
#include "UiRect.h"

#include <QTimer>

using namespace kiosk_test;

class TestKioskQr : public QObject {
    Q_OBJECT

    QTemporaryDir media;
    QString cardClip; // a student card in front of the camera

    static QList<UiElement> labels(const UiElement& region) {
        QList<UiElement> out;
        for (const UiElement& c : region.children())
            if (c.isShown()) out << c;
        return out;
    }
    // One second of the feedback countdown, without waiting for it.
    static void tick(RAA6_Kiosk_QR* s) {
        auto* timer = s->findChild<QTimer*>(QStringLiteral("countdown"));
        QVERIFY(timer && timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // The text of the "MessageBox" dialog on top, or empty.
    static QString cameraNotice(TestShell& t) {
        QString text;
        for (const UiElement& c : t.find(QStringLiteral("Background")).children())
            if (c.name() == QLatin1String("MessageBox") && c.isShown()) text = c.find(QStringLiteral("message_text")).text();
        return text;
    }

private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA3_Main", "RAA5_Kiosk_Setup"});
        QVERIFY(media.isValid());
        const QImage card = scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::QR, "S-30031", 420), 4, 7);
        cardClip = scanmedia::clip({card, card}, 2, media.path(), QStringLiteral("card"));
        QVERIFY(!cardClip.isEmpty());
    }
    void init() {
        signInTeacher();
        RAA6_Kiosk_QR::info = QStringLiteral("Library kiosk");
        RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
        RAA6_Kiosk_QR::passCode = QStringLiteral("2468");
        RAA6_Kiosk_QR::kioskId = QStringLiteral("17");
        CameraSources::useMediaFile({});
        CameraSources::setNoCamera(true);
    }

    void starRegionLayout_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QSizeF>("cell");
        QTest::addColumn<QPointF>("lastAt");
        QTest::newRow("1") << 1 << QSizeF(800, 160) << QPointF(0, 0);
        QTest::newRow("2") << 2 << QSizeF(400, 160) << QPointF(400, 0);
        QTest::newRow("3: two rows of two") << 3 << QSizeF(400, 80) << QPointF(0, -80);
        QTest::newRow("5: two rows of three") << 5 << QSizeF(800.0 / 3, 80) << QPointF(800.0 / 3, -80);
        QTest::newRow("7: three rows of three") << 7 << QSizeF(800.0 / 3, 160.0 / 3) << QPointF(0, -320.0 / 3);
    }
    void starRegionLayout() {
        QFETCH(int, n);
        QFETCH(QSizeF, cell);
        QFETCH(QPointF, lastAt);
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QVERIFY(s && s->bottomShow);
        Kiosk_QR_ShowStarRegion* r = s->bottomShow;
        QCOMPARE(r->bound_width, 800.f);
        QCOMPARE(r->bound_height, 160.f);
        r->Gem.clear();
        r->GemName.clear();
        r->GemCount.clear();
        for (int j = 0; j < n; ++j) {
            r->Gem << user_info::gem_dict.value(user_info::gem_name[std::size_t(j % 5)]).gem_img;
            r->GemName << QStringLiteral("kind%1").arg(j);
            r->GemCount << j + 1;
        }
        r->SetItUpAfterSetParameters();
        const QList<UiElement> shown = labels(r->element());
        QCOMPARE(shown.size(), n);
        for (const UiElement& l : shown) {
            // The region works in 32-bit floats.
            QVERIFY(qAbs(l.rect()->sizeDelta().x() - cell.width()) < 1e-3);
            QVERIFY(qAbs(l.rect()->sizeDelta().y() - cell.height()) < 1e-3);
        }
        const QPointF at = shown.last().rect()->anchoredPosition();
        QVERIFY2((at - lastAt).manhattanLength() < 1e-3, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        QCOMPARE(shown.last().find(QStringLiteral("CountX")).text(), QStringLiteral("x %1 ").arg(n));
        QCOMPARE(shown.last().find(QStringLiteral("GemName")).isShown(), n == 1);
    }

    // On a phone the camera picture fills the screen's width and height, whatever its shape;
    // the QR reward screen sizes it the same way.
    void cameraFillsATallScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("9:16") << "RAA6_Kiosk_QR" << QSize(540, 960);
        QTest::newRow("20:9") << "RAA6_Kiosk_QR" << QSize(540, 1200);
        QTest::newRow("19.5:9") << "RAA6_Kiosk_QR" << QSize(720, 1560);
        QTest::newRow("QR reward, 20:9") << "RAA3_Reward_QR" << QSize(540, 1200);
    }
    void cameraFillsATallScreen() {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        TestShell t(window);
        QVERIFY(t.open(screen));
        QQuickItem* picture = t.find("CameraFrame/cameraTexture").item();
        QVERIFY(picture);
        QTest::qWait(50);
        const QRectF shown = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        const QString where = QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        QVERIFY2(qAbs(shown.width() - window.width()) < 1 && qAbs(shown.height() - window.height()) < 1, qPrintable(where));
        // The kiosk has no menu bar: the picture covers the screen from edge to edge.
        if (screen == QLatin1String("RAA6_Kiosk_QR"))
            QVERIFY2(qAbs(shown.left()) < 1 && qAbs(shown.top()) < 1, qPrintable(where));
        QVERIFY(!t.savePng(QStringLiteral("camera_fills_%1x%2_%3").arg(window.width()).arg(window.height()).arg(screen)).isEmpty());
    }

    void allocationLabels_data() {
        QTest::addColumn<QList<qint32>>("alloc");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("name"); // the one name shown, if any
        QTest::newRow("2,0,1,0,0") << QList<qint32>{2, 0, 1, 0, 0} << QStringList{"x 2 ", "x 1 "} << "";
        QTest::newRow("0,0,3,0,0") << QList<qint32>{0, 0, 3, 0, 0} << QStringList{"x 3 "} << "A";
        QTest::newRow("all zero") << QList<qint32>{0, 0, 0, 0, 0} << QStringList{} << "";
        QTest::newRow("negative left out") << QList<qint32>{-1, 4, 0, 0, 0} << QStringList{"x 4 "} << "E";
    }
    void allocationLabels() {
        QFETCH(QList<qint32>, alloc);
        QFETCH(QStringList, counts);
        QFETCH(QString, name);
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        RAA6_Kiosk_QR::gemCounts = alloc;
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QCOMPARE(s->bottomShowInfo.text(), QStringLiteral("Library kiosk"));
        const QList<UiElement> shown = labels(s->bottomShow->element());
        QStringList got;
        QString names;
        for (const UiElement& l : shown) {
            got << l.find(QStringLiteral("CountX")).text();
            QVERIFY(!l.find(QStringLiteral("Gem")).picture().isEmpty());
            if (l.find(QStringLiteral("GemName")).isShown()) names += l.find(QStringLiteral("GemName")).text();
        }
        QCOMPARE(got, counts);
        QCOMPARE(names, name);
    }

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
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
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
        QTest::newRow("right") << true << "2468" << "2468" << true;
        QTest::newRow("wrong") << true << "2468" << "2469" << false;
        QTest::newRow("trailing blank refused") << true << "2468" << "2468 " << false;
        QTest::newRow("case counts") << true << "Gate" << "gate" << false;
        QTest::newRow("empty matches empty") << true << "" << "" << true;
        QTest::newRow("no camera, right") << false << "2468" << "2468" << true;
        QTest::newRow("no camera, wrong") << false << "2468" << "" << false;
    }
    void exitWithPassCode() {
        QFETCH(bool, camera);
        QFETCH(QString, passCode);
        QFETCH(QString, typed);
        QFETCH(bool, leaves);
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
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
        } else {
            QVERIFY(camera_settings::device);
        }
        s->Back_btn();
        QVERIFY(s->paused);
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->WrongPasscodeLabel.isShown());
        s->passcode.setText(typed);
        s->ClickConfirm();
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
            QCOMPARE(env.server->requests(kScan).size(), 0);
        }
        s->ClickCancel();
        QVERIFY(!s->QuitPanel.isShown());
        QVERIFY(!s->paused);
        if (camera) QVERIFY(env.server->waitForRequests(1, 15000));
    }

    // In the wide window the frame is taller than the screen: the picture is shown whole in the
    // part the screen shows, with dark bars above and below it, rather than cut to fill the frame.
    void widePictureWhole() {
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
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
        auto pixel = [&](double x, double y) { return shot.pixelColor((at.offset + QPointF(x, y) * at.scale).toPoint()); };
        const QColor bar(20, 24, 28);
        // The picture is 1080 x 1080 * h / w, centred on the 1440-high screen; the bar above it
        // shows between the top bar and the picture (the bottom panel covers the one below).
        const double h = 1080.0 * view->shown().height() / view->shown().width();
        QCOMPARE(pixel(540, 720 - h / 2 - 30), bar);
        QVERIFY(pixel(540, 720 - h / 2 + 30) != bar);
    }

    // One panel at a time: the exit panel takes the feedback panel's place, and an answer that
    // comes while the exit panel is open waits for it to close; reading pauses as before.
    void onePanelAtATime() {
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        env.server->answerSealed(kScan, scanAnswer(true));
        env.server->delay(kScan, 1500);
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        // A scan on its way when the exit panel opens: its answer waits behind that panel.
        QVERIFY(env.server->waitForRequests(1, 15000));
        s->Back_btn();
        QTRY_VERIFY_WITH_TIMEOUT(s->countdownRunning(), 10000);
        s->findChild<QTimer*>(QStringLiteral("countdown"))->setInterval(3600 * 1000);
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->FeedbackPanel.isShown());
        s->ClickCancel();
        QVERIFY(!s->QuitPanel.isShown());
        QVERIFY(s->FeedbackPanel.isShown());
        // The feedback shown, Back replaces it; the countdown goes on and still clears the pause.
        s->Back_btn();
        QVERIFY(s->QuitPanel.isShown());
        QVERIFY(!s->FeedbackPanel.isShown());
        for (int i = 0; i < 4; ++i) tick(s);
        QVERIFY(!s->paused);
        QVERIFY(!s->FeedbackPanel.isShown());
        s->ClickCancel(); // the countdown is over: nothing comes back
        QVERIFY(!s->FeedbackPanel.isShown());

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

    // Sent to the background the feed stops; brought back, a new feed reads again.
    void pauseAndResume() {
        Env env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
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

QTEST_MAIN(TestKioskQr)
#include "test_kiosk_qr.moc"

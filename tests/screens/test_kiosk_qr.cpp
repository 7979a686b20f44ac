// The kiosk's scan screen: the gem labels' layout, the camera filling a tall screen and the
// allocation labels; a scan that gets no answer, kept when the deployment keeps scans.

#include "test_kiosk_qr_env.h"

#include "CredentialStore.h"
#include "KioskOffline.h"

#include <QDirIterator>

class TestKioskQr : public KioskQrFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }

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
        SG_OPEN_ENV(env);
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
        SG_OPEN_ENV(env);
        TestShell t(window);
        QVERIFY(t.open(screen));
        QQuickItem* picture = t.find("CameraFrame/cameraTexture").item();
        QVERIFY(picture);
        QTest::qWait(50);
        const QRectF shown = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        const QString where =
            QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        QVERIFY2(qAbs(shown.width() - window.width()) < 1 && qAbs(shown.height() - window.height()) < 1,
                 qPrintable(where));
        // The kiosk has no menu bar: the picture covers the screen from edge to edge.
        if (screen == QLatin1String("RAA6_Kiosk_QR"))
            QVERIFY2(qAbs(shown.left()) < 1 && qAbs(shown.top()) < 1, qPrintable(where));
        QVERIFY(!t.savePng(QStringLiteral("camera_fills_%1x%2_%3").arg(window.width()).arg(window.height()).arg(screen))
                     .isEmpty());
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
        SG_OPEN_ENV(env);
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

    // No answer at all is kept on the phone only when the deployment keeps scans; an HTTP error
    // is an answer, and shows as the failure it is.
    void scanWithoutAnAnswer_data() {
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("answers"); // the server answers 500; otherwise nothing listens
        QTest::addColumn<bool>("kept");
        QTest::newRow("queue off, no answer") << false << false << false;
        QTest::newRow("queue on, no answer") << true << false << true;
        QTest::newRow("queue on, server error") << true << true << false;
    }
    void scanWithoutAnAnswer() {
        QFETCH(bool, keeps);
        QFETCH(bool, answers);
        QFETCH(bool, kept);
        SG_OPEN_ENV(env);
        CredentialStore::reset();
        DeploymentSettings d = env.server->deployment();
        d.kiosk_offline_queue = keeps;
        if (answers)
            env.server->answerStatus(kScan, 500);
        else
            for (QString* base : {&d.server_base_plain, &d.server_base_secured})
                *base = QStringLiteral("https://127.0.0.1:9"); // nothing listens there: refused
        Deployment::install(d);
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile(cardClip);
        TestShell t;
        QVERIFY(t.open("RAA6_Kiosk_QR"));
        auto* s = screen<RAA6_Kiosk_QR>(t);
        QCOMPARE(bool(s->offline()), keeps);
        QTRY_VERIFY_WITH_TIMEOUT(s->FeedbackPanel.isShown(), 15000);
        s->findChild<QTimer*>(QStringLiteral("countdown"))->setInterval(3600 * 1000);
        QCOMPARE(s->find(QStringLiteral("FeedbackPanel/BG/Icon")).picture(), kept ? s->SavedSprite : s->FailSprite);
        QVERIFY(s->FailMessage.isShown());
        QCOMPARE(s->FailMessage.text(), kept ? QStringLiteral("Saved, it will be sent when the network is back")
                                             : QStringLiteral("Unable to connect, please try again"));
        const UiElement waiting = s->find(QStringLiteral("KioskWaiting"));
        QCOMPARE(waiting.isShown(), kept);
        if (!kept) return;
        QCOMPARE(waiting.text(), QStringLiteral("1 scans waiting to be sent"));
        // Kept encrypted: the student's code is nowhere on disc in clear.
        for (QDirIterator it(env.dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("S-30031"), qPrintable(f.fileName()));
        }
        // Leaving with it waiting asks first; keeping on waiting goes back to reading.
        QVERIFY(t.tap(t.find(QStringLiteral("clickOK"))));
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QVERIFY(t.typeInto(s->passcode, QStringLiteral("2468")));
        QVERIFY(t.tap(t.find(QStringLiteral("ClickConfirm"))));
        const UiElement panel = s->find(QStringLiteral("KioskLeavePanel"));
        QVERIFY(panel.isShown());
        QCOMPARE(s->find(QStringLiteral("LeaveTitle")).text(),
                 QStringLiteral("1 scans are still waiting to be sent. Keep waiting, or leave them for later?"));
        QVERIFY(t.tap(t.find(QStringLiteral("KeepWaiting"))));
        QVERIFY(!panel.isShown());
        QVERIFY(!s->QuitPanel.isShown());
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RAA6_Kiosk_QR"));
        // Reading again: the card still in view is read and kept a second time.
        QTRY_COMPARE_WITH_TIMEOUT(s->offline()->queue().waiting().size(), 2, 15000);
    }
};

QTEST_MAIN(TestKioskQr)
#include "test_kiosk_qr.moc"

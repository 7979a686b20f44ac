// The QR reward and the staff reward page: a code read through the camera path opens the page
// for it, the page address with and without a held code, Back after a scan, a scan without a
// network keeping its code, menu entries stopping the camera, and the no-camera dialog.

#include "test_kiosk_env.h"

#include "Dialogs.h"
#include "Taps.h"

#include "CameraPermission.h"
#include "Endpoints.h"
#include "RAA3_Reward_QR.h"
#include "RAA4_Reward_Batch.h"
#include "Reachability.h"
#include "ScanCamera.h"
#include "ScanMedia.h"
#include "Templates.h"
#include "Top_meun.h"
#include "WebPanel.h"
#include "scan_QRCode.h"

#include <QSignalSpy>

using namespace kiosk_test;
using scanmedia::Kind;

namespace {
class Granted : public CameraPermission {
  public:
    QCoro::Task<bool> request() override { co_return true; }
};
} // namespace

class TestRewardQr : public QObject {
    Q_OBJECT

    QTemporaryDir media;
    FixedReachability network{true};

    QString cardClip(Kind kind, const QString& text, int width) {
        const QImage card = scanmedia::frame(scanmedia::codeImage(kind, text, width), 3, 11);
        return scanmedia::clip({card, card}, 2, media.path(), QStringLiteral("card%1").arg(qHash(text)));
    }
    static QString pageBase() {
        return webUrl(QStringLiteral("/Reward/Admin_Reward_") + App_Info::app_code + QStringLiteral(".html"))
                   .toString() +
               QStringLiteral("?code=u-1042");
    }
    static QString noticeText(TestShell& t) {
        QString text;
        for (const UiElement& c : t.find(QStringLiteral("Background")).children())
            if (c.name() == QLatin1String("MessageBox") && c.isShown())
                text = c.find(QStringLiteral("message_text")).text();
        return text;
    }
    static WebPanel* panel(TestShell& t) {
        auto* s = screen<RAA4_Reward_Batch>(t);
        return s ? s->webView.data() : nullptr;
    }

  private slots:
    void initTestCase() {
        prepareScreens();
        QVERIFY(media.isValid());
        WebPanel::installMaker([](QObject* owner) { return new WebPanel(owner); });
        Reachability::install(&network);
    }
    void cleanupTestCase() { Reachability::install(nullptr); }
    void init() {
        signInTeacher();
        Reward_settings::reward_id.clear();
        network.set(true);
        CameraSources::setNoCamera(false);
        CameraSources::useMediaFile({});
    }

    void scanOpensThePageForTheCode_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("query");
        QTest::newRow("QR") << int(Kind::QR) << "30031" << 420 << "&id=30031";
        QTest::newRow("QR that would add members")
            << int(Kind::QR) << "a+b&code=9 中" << 460 << "&id=a%2Bb%26code%3D9%20%E4%B8%AD";
        QTest::newRow("Code 128") << int(Kind::Code128) << "STU-88231" << 900 << "&id=STU-88231";
        QTest::newRow("Code 39") << int(Kind::Code39) << "S 39" << 1000 << "&id=S%2039";
    }
    void scanOpensThePageForTheCode() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, query);
        SG_OPEN_ENV(env);
        const QString clip = cardClip(Kind(kind), text, width);
        QVERIFY(!clip.isEmpty());
        CameraSources::useMediaFile(clip);
        TestShell t;
        QVERIFY(t.open("RAA3_Reward_QR"));
        QVERIFY(camera_settings::device);
        QTRY_COMPARE_WITH_TIMEOUT(t.navigator().currentName(), QStringLiteral("RAA4_Reward_Batch"), 15000);
        QVERIFY(!camera_settings::device);
        WebPanel* p = panel(t);
        QVERIFY(p);
        QCOMPARE(QString::fromLatin1(p->url().toEncoded()), pageBase() + query);
        QVERIFY(p->isShown());
        QVERIFY(!p->backKeyHandling());
        QCOMPARE(p->cacheClears(), 1);
        QVERIFY(Reward_settings::reward_id.isEmpty());
        // The code went with the address, so Back leads to the reward choice.
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QTRY_COMPARE(t.navigator().currentName(), QStringLiteral("RAA2_Select_Reward"));
    }

    void batchFromTheChoiceHasNoCode() {
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(t.open("RAA4_Reward_Batch"));
        WebPanel* p = panel(t);
        QVERIFY(p);
        QCOMPARE(QString::fromLatin1(p->url().toEncoded()), pageBase());
        auto* s = screen<RAA4_Reward_Batch>(t);
        QVERIFY(p->host() == s->web_box.item());
        QVERIFY(p->followed() == s->myUITransform.item());
        QVERIFY(!s->DateBox.isShown());
        // The side menu takes the page away while it is open.
        QVERIFY(s->web_box.isShown());
        QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
        QTRY_VERIFY(!s->web_box.isShown());
        QVERIFY(t.tap(t.find(QStringLiteral("Close_btn"))));
        QTRY_VERIFY(s->web_box.isShown());
    }

    // Without a network the page is not built and the code waits: Back returns to the scanner,
    // and the next opening from the choice still carries it.
    void offlineKeepsTheCode() {
        SG_OPEN_ENV(env);
        const QString clip = cardClip(Kind::QR, "30032", 420);
        CameraSources::useMediaFile(clip);
        network.set(false);
        TestShell t;
        QVERIFY(t.open("RAA3_Reward_QR"));
        QTRY_COMPARE_WITH_TIMEOUT(t.navigator().currentName(), QStringLiteral("RAA4_Reward_Batch"), 15000);
        auto* s = screen<RAA4_Reward_Batch>(t);
        QVERIFY(!s->webView);
        QVERIFY(s->DateBox.isShown());
        QCOMPARE(s->DateBox.text(), Language::text(QStringLiteral("msg01_1")));
        QCOMPARE(Reward_settings::reward_id, QStringLiteral("30032"));
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QTRY_COMPARE(t.navigator().currentName(), QStringLiteral("RAA3_Reward_QR"));
        camera_settings::stopCamera();
        network.set(true);
        QVERIFY(t.open("RAA4_Reward_Batch"));
        QCOMPARE(QString::fromLatin1(panel(t)->url().toEncoded()), pageBase() + QStringLiteral("&id=30032"));
        QVERIFY(Reward_settings::reward_id.isEmpty());
    }

    void notSignedInLeavesNoPanel() {
        SG_OPEN_ENV(env);
        Reward_settings::reward_id = QStringLiteral("30033");
        user_info::user_id.clear();
        TestShell t;
        QVERIFY(t.open("RAA4_Reward_Batch"));
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RAA4_Reward_Batch"));
        QVERIFY(!panel(t));
        QCOMPARE(Reward_settings::reward_id, QStringLiteral("30033"));
    }

    void menuEntryStopsTheCamera() {
        SG_OPEN_ENV(env);
        CameraSources::useMediaFile(cardClip(Kind::QR, "30034", 150)); // too small to be read at once
        TestShell t;
        QVERIFY(t.open("RAA3_Reward_QR"));
        auto* feed = static_cast<CameraFeed*>(camera_settings::device);
        QVERIFY(feed && feed->isRunning());
        // At once, before the small code is read after all.
        QVERIFY(tap(t, t.find(QStringLiteral("HamburgerMeun_btn"))));
        QVERIFY(tap(t, t.find(QStringLiteral("GoToMain_btn"))));
        QVERIFY(!camera_settings::device);
        QTRY_COMPARE(t.navigator().currentName(), QStringLiteral("RAA1_Main"));
    }

    // While frames keep coming and no code is read, the next read starts as soon as the last
    // ends, on the newest frame: many reads a second rather than two.
    void readsFollowTheFramesWhileTheDecoderIsFree() {
        SG_OPEN_ENV(env);
        // Small frames: a clip of two seconds at 30 frames a second is quick to make.
        const QImage a = scanmedia::blankFrame(1).scaled(640, 360), b = scanmedia::blankFrame(2).scaled(640, 360);
        QList<QImage> frames;
        for (int i = 0; i < 60; ++i)
            frames << (i % 2 ? a : b);
        CameraSources::useMediaFile(scanmedia::clip(frames, 30, media.path(), QStringLiteral("blank30")));
        TestShell t;
        QVERIFY(t.open("RAA3_Reward_QR"));
        ScanCamera* reader = screen<RAA3_Reward_QR>(t)->barcodeReader;
        QVERIFY(reader);
        QSignalSpy reads(reader->decoder(), &QrDecoder::decoded);
        QVERIFY(reads.wait(15000)); // the feed is up
        reads.clear();
        QTest::qWait(1000);
        QVERIFY2(reads.size() >= 6, qPrintable(QStringLiteral("%1 reads in a second").arg(reads.size())));
        camera_settings::stopCamera();
    }

    // The stand-alone scanner reads formats beyond the scanning screens' and stops its camera
    // at the first code.
    void standaloneScannerStopsAtTheFirstCode() {
        SG_OPEN_ENV(env);
        CameraSources::useMediaFile(cardClip(Kind::EAN13, "4006381333931", 700));
        TestShell t;
        QVERIFY(t.open("RAA2_Select_Reward"));
        const UiElement e = Templates::instantiate(QStringLiteral("scan_QRCode"), t.find(QStringLiteral("Background")));
        auto* scanner = e.script<scan_QRCode>();
        QVERIFY(scanner);
        QSignalSpy reads(scanner, &scan_QRCode::codeRead);
        Granted granted;
        CameraPermission::install(&granted);
        scanner->startOnce();
        QVERIFY(reads.wait(15000));
        QCOMPARE(reads.first().first().toString(), QStringLiteral("4006381333931"));
        QCOMPARE(scanner->lastText, QStringLiteral("4006381333931"));
        QVERIFY(scanner->stopped());
        QTest::qWait(1200); // the schedule would have read it twice more
        QCOMPARE(reads.size(), 1);
        CameraPermission::install(nullptr);
    }

    void noCameraShowsTheDialog() {
        SG_OPEN_ENV(env);
        CameraSources::setNoCamera(true);
        TestShell t;
        QVERIFY(t.open("RAA3_Reward_QR"));
        QCOMPARE(noticeText(t), RAA6_Kiosk_QR::kNoCamera);
        QVERIFY(!camera_settings::device);
        QVERIFY(closeDialogs(t)); // the notice, read and closed
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QTRY_COMPARE(t.navigator().currentName(), QStringLiteral("RAA2_Select_Reward"));
    }
};

QTEST_MAIN(TestRewardQr)
#include "test_reward_qr.moc"

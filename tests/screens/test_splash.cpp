// The splash: the text table filled at once, the camera question and its log line, and the
// move to the login screen after the delay whatever the camera question is doing.

#include "EndpointTable.h"
#include "test_login_support.h"

#include "CameraPermission.h"
#include "LoopbackServer.h"
#include "RA1_SplashScreen.h"

#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QCoroSignal>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Answers when the test says so, like a user in front of the permission dialog.
class HeldPermission : public QObject, public CameraPermission {
    Q_OBJECT
  public:
    bool held = false;
    bool granted = false;
    int asked = 0;
    QCoro::Task<bool> request() override {
        ++asked;
        if (held) co_await qCoro(this, &HeldPermission::answered);
        co_return granted;
    }
    void answer(bool yes) {
        granted = yes;
        emit answered();
    }
  signals:
    void answered();
};
} // namespace

class TestSplash : public QObject {
    Q_OBJECT
    HeldPermission permission;
    QTemporaryDir dataDir;
    std::unique_ptr<LoopbackServer> server;
    std::chrono::milliseconds defaultDelay{};

  private slots:
    void initTestCase() {
        defaultDelay = RA1_SplashScreen::delay;
        QVERIFY(dataDir.isValid());
        SettingsStore::setDataDir(dataDir.path());
        CameraPermission::install(&permission);
    }
    void init() {
        server = std::make_unique<LoopbackServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        server->installDeployment(true);
        server->answerPlain(QString::fromLatin1(endpointPath(Endpoint::Version)),
                            QStringLiteral(R"({"success":true,"result":{"version":"%1"}})").arg(App_Info::Version));
        permission.held = false;
        permission.asked = 0;
        RA1_SplashScreen::delay = 100ms;
    }
    void cleanup() { server.reset(); }

    void standsFiveSecondsByDefault() { QCOMPARE(defaultDelay, 5000ms); }

    // First in the run: the table is still empty when the splash opens.
    void fillsTheTextTableOnce() {
        QVERIFY(Language::Language_Dictionary.isEmpty());
        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QCOMPARE(Language::Language_Dictionary.size(), 41);
        QCOMPARE(Language::text(QStringLiteral("msg01_3")), QStringLiteral("Unable to connect, please try again"));
        QVERIFY(log.has(QStringLiteral("輸入語言-已完成")));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));

        // A second opening leaves the table as it was.
        log.clear();
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QCOMPARE(Language::Language_Dictionary.size(), 41);
        QVERIFY(!log.has(QStringLiteral("輸入語言-開始")));
    }

    void logsTheCameraAnswer_data() {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("notLine");
        QTest::newRow("granted") << true << "webcam found"
                                 << "webcam not found";
        QTest::newRow("refused or no camera") << false << "webcam not found"
                                              << "webcam found";
    }
    void logsTheCameraAnswer() {
        QFETCH(bool, granted);
        QFETCH(QString, line);
        QFETCH(QString, notLine);
        permission.granted = granted;
        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QCOMPARE(permission.asked, 1);
        QTRY_VERIFY(log.has(line));
        QVERIFY(!log.has(notLine));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
    }

    // The delay does not wait for the user's answer, and an answer after the splash has gone
    // still gets its log line without touching the gone screen.
    void movesOnWhileTheQuestionIsOpen() {
        permission.held = true;
        LogCapture log;
        TestShell t;
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QCOMPARE(permission.asked, 1);
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QVERIFY(!log.anyStartsWith(QStringLiteral("webcam")));
        permission.answer(true);
        QTRY_VERIFY(log.has(QStringLiteral("webcam found")));
        QCOMPARE(t.navigator().currentName(), QStringLiteral("RA2_Login"));
    }

    void pictures_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("file");
        QTest::newRow("tall") << QSize(540, 960) << "splash_tall";
        QTest::newRow("wide") << QSize(600, 800) << "splash_wide";
    }
    void pictures() {
        QFETCH(QSize, window);
        QFETCH(QString, file);
        RA1_SplashScreen::delay = 60s;
        TestShell t(window);
        QVERIFY(t.open(QStringLiteral("RA1_SplashScreen")));
        QCOMPARE(t.find(QStringLiteral("Title_Text")).text(), QStringLiteral("School Gems"));
        QVERIFY(!t.savePng(file).isEmpty());
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"

// The version check: the number comparison, every answer and failure through a real screen
// against the loopback server, the send-back mode of later screens, and the check running
// beside a screen's own request.

#include "EndpointTable.h"
#include "test_login_support.h"

#include "Check.h"
#include "LoopbackServer.h"
#include "TaskWait.h"

#include "Language.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "SettingsStore.h"

#include <QtTest>

namespace {
const QString kVersionPath = QString::fromLatin1(endpointPath(Endpoint::Version));
const QString kTooOld = QStringLiteral("The current version is too old\r\nPlease update to the latest version");
const QString kNoVersion = QStringLiteral("No detection version found");

// A screen whose opening steps each test chooses.
class Probe : public ScreenScript {
  public:
    static inline std::function<void(Probe*)> steps;
    static inline QStringList dialogsAtClose; // what the screen showed as it went
    void opening() override {
        if (steps) steps(this);
    }
    ~Probe() override {
        dialogsAtClose.clear();
        collectDialogs(root().item(), dialogsAtClose);
    }
};

QString versionAnswer(const QString& version) {
    return QStringLiteral(R"({"success":true,"result":{"version":%1},"reason":""})").arg(version);
}
} // namespace

class TestVersion : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<LogCapture> log;
    QTemporaryDir dataDir;

  private slots:
    void initTestCase() {
        { TestShell warm; } // registers the real screens first, so the probe comes on top
        ScreenRegistry::add<Probe>(QStringLiteral("Probe"),
                                   QUrl(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml")));
        RA0_Language::open();
        QVERIFY(dataDir.isValid());
        SettingsStore::setDataDir(dataDir.path());
    }
    void init() {
        server = std::make_unique<LoopbackServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        server->installDeployment(true);
        log = std::make_unique<LogCapture>();
        App_Info::Version = QStringLiteral("1.0");
        App_Info::loginlock = false;
        Probe::steps = {};
        Check::date.clear();
    }
    void cleanup() {
        log.reset();
        server.reset();
        App_Info::Version = QStringLiteral(SCHOOLGEMS_VERSION);
        App_Info::loginlock = false;
    }

    void comparison_data() {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("verdict"); // 1 older, 0 not older, -1 none
        QTest::newRow("1.10 reads as 1.1, below 1.9") << "1.10"
                                                      << "1.9" << 1;
        QTest::newRow("2.0 equals 2") << "2.0"
                                      << "2" << 0;
        QTest::newRow("equal") << "1.5"
                               << "1.5" << 0;
        QTest::newRow("newer app") << "2"
                                   << "1.9" << 0;
        QTest::newRow("older app") << "1.5"
                                   << "1.6" << 1;
        QTest::newRow("spaces around") << " 1.0 "
                                       << "1.2\n"
                                       << 1;
        QTest::newRow("server not a number") << "1.0"
                                             << "abc" << -1;
        QTest::newRow("three parts") << "1.0"
                                     << "1.2.3" << -1;
        QTest::newRow("app not a number") << "beta"
                                          << "1.0" << -1;
        QTest::newRow("empty") << "1.0"
                               << "" << -1;
        QTest::newRow("comma") << "1,5"
                               << "1.0" << -1;
        QTest::newRow("exponent") << "1.0"
                                  << "1e3" << -1;
        QTest::newRow("infinity") << "1.0"
                                  << "inf" << -1;
    }
    void comparison() {
        QFETCH(QString, app);
        QFETCH(QString, server);
        QFETCH(int, verdict);
        const std::optional<bool> older = Check::isOlder(app, server);
        QCOMPARE(older.has_value() ? int(*older) : -1, verdict);
    }

    void answers_data() {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("lockBefore");
        QTest::addColumn<bool>("gotobool");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("lockAfter");
        QTest::addColumn<bool>("toLogin");
        const QString none;
        QTest::newRow("1.10 vs 1.9, send-back")
            << "1.10"
            << "plain" << versionAnswer("\"1.9\"") << false << true << kTooOld << true << true;
        QTest::newRow("1.10 vs 1.9, warning only")
            << "1.10"
            << "plain" << versionAnswer("\"1.9\"") << false << false << kTooOld << true << false;
        QTest::newRow("2.0 vs 2 unlocks")
            << "2.0"
            << "plain" << versionAnswer("\"2\"") << true << true << none << false << false;
        QTest::newRow("version as a JSON number")
            << "1.0"
            << "plain" << versionAnswer("1.2") << false << false << kTooOld << true << false;
        QTest::newRow("no version keeps the lock")
            << "1.0"
            << "plain"
            << R"({"success":true,"result":{}})" << true << true << kNoVersion << true << false;
        QTest::newRow("no result keeps it off")
            << "1.0"
            << "plain"
            << R"({"success":false})" << false << true << kNoVersion << false << false;
        QTest::newRow("null version") << "1.0"
                                      << "plain" << versionAnswer("null") << true << false << kNoVersion << true
                                      << false;
        QTest::newRow("empty version") << "1.0"
                                       << "plain" << versionAnswer("\"\"") << false << false << kNoVersion << false
                                       << false;
        QTest::newRow("version false") << "1.0"
                                       << "plain" << versionAnswer("false") << true << false << kNoVersion << true
                                       << false;
        QTest::newRow("unreadable number")
            << "1.0"
            << "plain" << versionAnswer("\"v2\"") << true << true << none << true << false;
        QTest::newRow("not JSON") << "1.0"
                                  << "plain"
                                  << "<html>busy</html>" << true << true << none << true << false;
        QTest::newRow("HTTP 500") << "1.0"
                                  << "500"
                                  << "" << true << true << "Unable to connect, please try again" << true << false;
        QTest::newRow("no network") << "1.0"
                                    << "refused"
                                    << "" << false << true << "Unable to connect, please try again" << false << false;
        QTest::newRow("host not found") << "1.0"
                                        << "nohost"
                                        << "" << false << true << "Unable to connect, please check your network"
                                        << false << false;
    }
    void answers() {
        QFETCH(QString, app);
        QFETCH(QString, setup);
        QFETCH(QString, answer);
        QFETCH(bool, lockBefore);
        QFETCH(bool, gotobool);
        QFETCH(QString, dialog);
        QFETCH(bool, lockAfter);
        QFETCH(bool, toLogin);
        App_Info::Version = app;
        App_Info::loginlock = lockBefore;
        DeploymentSettings d = server->deployment();
        if (setup == "plain") server->answerPlain(kVersionPath, answer);
        if (setup == "500") server->answerStatus(kVersionPath, 500, "oops");
        if (setup == "refused") d.server_base_plain = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        if (setup == "nohost") d.server_base_plain = QStringLiteral("http://%1").arg(unresolvableHost());
        Deployment::install(d);

        TestShell t;
        QVERIFY(t.open(QStringLiteral("Probe")));
        QCoro::Task<> check = Check::CheckVersion(t.navigator().currentScript(), gotobool);
        QVERIFY(awaitTask(check));
        if (setup == "nohost" && dialogTexts(t) == QStringList{"Unable to connect, please try again"})
            QSKIP("this machine's resolver answered otherwise");
        QCOMPARE(dialogTexts(t), dialog.isEmpty() ? QStringList() : QStringList{dialog});
        QCOMPARE(App_Info::loginlock, lockAfter);
        if (setup == "plain") QCOMPARE(Check::date, answer); // kept even when it is not JSON
        if (toLogin) {
            QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(t.navigator().currentName(), QStringLiteral("Probe"));
        }
        // Sent as a sealed form carrying the school id.
        const auto sent = server->requests(kVersionPath);
        if (setup == "plain" || setup == "500") {
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent[0].sealed);
            QCOMPARE(sent[0].field("school_id"), user_info::school_id);
        }
    }

    // A later screen's opening runs the check in its send-back mode; the login screen it sends
    // the user to runs its own check and shows the dialog again.
    void laterScreenSendsAnOutOfDateAppBack() {
        App_Info::Version = QStringLiteral("1.10");
        server->answerPlain(kVersionPath, versionAnswer("\"1.9\""));
        user_info::user_id = QStringLiteral("30001");
        Probe::steps = [](Probe* p) { ScreenOpening::standard(p); };
        TestShell t;
        QVERIFY(t.open(QStringLiteral("Probe")));
        QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
        QCOMPARE(Probe::dialogsAtClose, QStringList{kTooOld});
        QVERIFY(App_Info::loginlock);
        QTRY_COMPARE(dialogTexts(t), QStringList{kTooOld});
        QCOMPARE(server->requests(kVersionPath).size(), 2);
        user_info::user_id.clear();
    }

    // The screen's own request and the check, started together, each get their own answer,
    // whichever comes first.
    void checkBesideTheScreensOwnRequest_data() {
        QTest::addColumn<int>("versionDelayMs");
        QTest::addColumn<int>("profileDelayMs");
        QTest::newRow("version answers last") << 300 << 0;
        QTest::newRow("version answers first") << 0 << 300;
    }
    void checkBesideTheScreensOwnRequest() {
        QFETCH(int, versionDelayMs);
        QFETCH(int, profileDelayMs);
        const QString profile = QString::fromLatin1(endpointPath(Endpoint::UserProfile));
        const QString profileAnswer = QStringLiteral(R"({"success":true,"result":{"name_en":"Chan Tai Man"}})");
        server->answerPlain(kVersionPath, versionAnswer("\"1.0\""));
        server->answerSealed(profile, profileAnswer);
        server->delay(kVersionPath, versionDelayMs);
        server->delay(profile, profileDelayMs);
        App_Info::loginlock = true; // the check must clear it
        QStringList seen;
        Probe::steps = [&seen](Probe* p) {
            ScreenOpening::checkVersion(p);
            RoutineSpec req{Endpoint::UserProfile};
            CatForm form(QStringLiteral("msg"));
            form.AddField(QStringLiteral("school_id"), user_info::school_id);
            req.form = form;
            req.onAnswer = [&seen](const JsonNode&, const QString& text) { seen << text; };
            runRoutine(p, std::move(req));
        };
        TestShell t;
        QVERIFY(t.open(QStringLiteral("Probe")));
        QTRY_VERIFY(!App_Info::loginlock);
        QTRY_COMPARE(seen, QStringList{profileAnswer});
        QTRY_COMPARE(Check::date, versionAnswer("\"1.0\""));
        QCOMPARE(dialogTexts(t), QStringList());
        QCOMPARE(t.navigator().currentName(), QStringLiteral("Probe"));
    }
};

QTEST_MAIN(TestVersion)
#include "test_version.moc"

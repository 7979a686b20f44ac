// The request routine skeleton: failure styles, the overlay, endpoint kinds and lifetime.

#include "test_routine_env.h"

class TestRoutine : public RoutineTestBase {
    Q_OBJECT
  private slots:
    void initTestCase() { startLanguage(); }
    void init() { startServer(); }
    void cleanup() { stopServer(); }
    void failureStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        const QString check = "Unable to connect, please check your network";
        const QString again = "Unable to connect, please try again";
        const QString later = "Unable to connect to the server, please try again later";
        const int host = int(FailureStyle::HostAwareDialog), plain = int(FailureStyle::PlainDialog),
                  panel = int(FailureStyle::ScreenPanel), silent = int(FailureStyle::Silent),
                  kiosk = int(FailureStyle::KioskPanel);
        QTest::newRow("host-aware, host unknown") << host << "host"
                                                  << "dialog: " + check;
        QTest::newRow("host-aware, refused") << host << "refused"
                                             << "dialog: " + again;
        QTest::newRow("host-aware, status 500") << host << "500"
                                                << "dialog: " + again;
        QTest::newRow("plain dialog, host unknown") << plain << "host"
                                                    << "dialog: " + later;
        QTest::newRow("plain dialog, status 500") << plain << "500"
                                                  << "dialog: " + later;
        QTest::newRow("screen panel, refused") << panel << "refused"
                                               << "panel: " + later;
        QTest::newRow("screen panel, host unknown") << panel << "host"
                                                    << "panel: " + later;
        QTest::newRow("silent, refused") << silent << "refused" << QString();
        QTest::newRow("silent, status 500") << silent << "500" << QString();
        QTest::newRow("kiosk panel, host unknown") << kiosk << "host"
                                                   << "panel: " + check;
        QTest::newRow("kiosk panel, status 500") << kiosk << "500"
                                                 << "panel: " + again;
    }
    void failureStyles() {
        QFETCH(int, style);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        DeploymentSettings d = server->deployment();
        if (failure == "host") d.server_base_plain = "http://" + unresolvableHost();
        if (failure == "refused") d.server_base_plain = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        if (failure == "500") server->answerSealed(endpointPath(Endpoint::UserProfile), kAnswer, 500);
        Deployment::install(d);

        RoutineSpec s = req(Endpoint::UserProfile);
        s.style = FailureStyle(style);
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, s);
        QVERIFY(awaitTask(task));
        if (failure == "host" && !ui.events.join(',').contains(shown))
            QSKIP("this machine's resolver did not report the host as unknown");
        QStringList expected{"open", "close 0.2", "closed"};
        if (!shown.isEmpty()) expected << shown;
        QCOMPARE(ui.events, expected);
    }

    // The answer's check after onAnswer: a good answer goes on, any other shows its message (in
    // the dialog unless the routine names its own place) and then reaches onRefused.
    void endpointKinds_data() {
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("sealedRequest");
        QTest::addColumn<bool>("sealedAnswer");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("version: plain answer, no overlay") << int(Endpoint::Version) << "POST"
                                                           << "http" << true << false << false;
        QTest::newRow("gems: secured") << int(Endpoint::UserGems) << "POST"
                                       << "https" << true << true << true;
        QTest::newRow("grades: GET") << int(Endpoint::SchoolGrades) << "GET"
                                     << "https" << false << false << true;
        QTest::newRow("class list: open form") << int(Endpoint::SchoolClassList) << "POST"
                                               << "https" << false << false << false;
    }
    void endpointKinds() {
        QFETCH(int, endpoint);
        QFETCH(QString, method);
        QFETCH(QString, scheme);
        QFETCH(bool, sealedRequest);
        QFETCH(bool, sealedAnswer);
        QFETCH(bool, overlay);
        const Endpoint e = Endpoint(endpoint);
        const QString path = QString::fromLatin1(endpointInfo(e).path);
        if (sealedAnswer)
            server->answerSealed(path, kAnswer);
        else
            server->answerPlain(path, kAnswer);
        RoutineSpec s = req(e);
        if (e == Endpoint::SchoolClassList) s.openBody = CatForm::openForm("msg", R"({"grade":"P1"})");
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, s);
        QVERIFY(awaitTask(task));
        QStringList expected;
        if (overlay)
            expected << "open"
                     << "close 0.2"
                     << "closed";
        expected << "answer: Chan Tai Man";
        QCOMPARE(ui.events, expected);
        const auto reqs = server->requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].method, method);
        QCOMPARE(reqs[0].scheme, scheme);
        QCOMPARE(reqs[0].path, path);
        QCOMPARE(reqs[0].sealed, sealedRequest);
        if (e == Endpoint::SchoolClassList) QCOMPARE(reqs[0].field("grade"), QStringLiteral("P1"));
    }

    void overlayCanBeTurnedOff() {
        server->answerSealed(endpointPath(Endpoint::ProductType), kAnswer);
        RoutineSpec s = req(Endpoint::ProductType);
        s.overlay = false;
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, s);
        QVERIFY(awaitTask(task));
        QCOMPARE(ui.events, QStringList({"answer: Chan Tai Man"}));
    }

    void ownerGone_data() {
        QTest::addColumn<bool>("duringClose");
        QTest::addColumn<bool>("keepTask");
        QTest::newRow("while the request waits") << false << true;
        QTest::newRow("while the request waits, task dropped") << false << false;
        QTest::newRow("while the overlay closes") << true << true;
        QTest::newRow("while the overlay closes, task dropped") << true << false;
    }
    void ownerGone() {
        QFETCH(bool, duringClose);
        QFETCH(bool, keepTask);
        server->answerSealed(endpointPath(Endpoint::UserProfile), kAnswer);
        if (!duringClose) server->delay(endpointPath(Endpoint::UserProfile), 60000);
        auto* owner = new QObject;
        if (duringClose) ui.whileClosing = [owner] { owner->deleteLater(); };
        QPointer<QObject> watch(owner);
        std::optional<QCoro::Task<>> task(runRoutine(owner, req(Endpoint::UserProfile)));
        if (!keepTask) task.reset();
        QVERIFY(server->waitForRequests(1));
        if (!duringClose) {
            QVERIFY(task ? !task->isReady() : true);
            delete owner;
        }
        QTRY_VERIFY(!watch);
        if (task) QVERIFY(awaitTask(*task));
        // Let any stray resumption happen before looking.
        QTRY_COMPARE(ui.events.size(), duringClose ? 3 : 1);
        QCOMPARE(ui.events.first(), QStringLiteral("open"));
        QVERIFY(!ui.events.join(',').contains("answer"));
    }

    void twoRoutinesEachGetTheirOwn() {
        server->answerPlain(endpointPath(Endpoint::Version), R"({"success":true,"result":{"name":"version"}})");
        server->delay(endpointPath(Endpoint::Version), 300);
        server->answerSealed(endpointPath(Endpoint::Tasks), R"({"success":true,"result":{"name":"tasks"}})");
        QStringList got;
        RoutineSpec a = req(Endpoint::Version), b = req(Endpoint::Tasks);
        a.onAnswer = [&](const JsonNode& env, const QString&) {
            got << "version <- " + env["result"]["name"].asText();
        };
        b.onAnswer = [&](const JsonNode& env, const QString&) { got << "tasks <- " + env["result"]["name"].asText(); };
        QObject owner;
        QCoro::Task<> ta = runRoutine(&owner, a);
        QCoro::Task<> tb = runRoutine(&owner, b);
        QVERIFY(awaitTask(ta));
        QVERIFY(awaitTask(tb));
        got.sort();
        QCOMPARE(got, QStringList({"tasks <- tasks", "version <- version"}));
    }

    void withoutUiDialogsAreOnlyLogged() {
        RoutineUi::install(nullptr);
        Deployment::install([&] {
            DeploymentSettings d = server->deployment();
            d.server_base_plain = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
            return d;
        }());
        QStringList panel;
        RoutineSpec dialog = req(Endpoint::UserProfile);
        dialog.style = FailureStyle::HostAwareDialog;
        RoutineSpec inPlace = req(Endpoint::Tasks);
        inPlace.style = FailureStyle::ScreenPanel;
        inPlace.onFailureText = [&](const QString& t) { panel << t; };
        QObject owner;
        QCoro::Task<> t1 = runRoutine(&owner, dialog);
        QCoro::Task<> t2 = runRoutine(&owner, inPlace);
        QVERIFY(awaitTask(t1));
        QVERIFY(awaitTask(t2));
        QCOMPARE(panel, QStringList({"Unable to connect to the server, please try again later"}));
        QVERIFY(ui.events.isEmpty());
    }

    void missingBodyEndsQuietly() {
        RoutineSpec s = req(Endpoint::UserProfile);
        s.form.reset();
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, s);
        QVERIFY(awaitTask(task));
        QVERIFY(ui.events.isEmpty());
        QVERIFY(server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRoutine)
#include "test_routine.moc"

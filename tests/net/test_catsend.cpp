// The queued sender to the relay: target naming, callbacks, the network-error envelope, one instance.

#include "LoopbackServer.h"
#include "TaskWait.h"

#include "CatSend.h"
#include "Records.h"

#include <QtTest>

class TestCatSend : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServer> server;
    QStringList calls;

    CatForm form() const {
        CatForm f("msg");
        f.AddField("school_id", user_info::school_id);
        return f;
    }
    CatSendCallback record(const QString& which) {
        return [this, which](const JsonNode& env) {
            calls << which + ": " + env["reason"].asText() + " " + QString::number(env["code"].asInt());
        };
    }

  private slots:
    void init() {
        server = std::make_unique<LoopbackServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        server->installDeployment(true);
        calls.clear();
    }
    void cleanup() {
        delete CatSend::instance;
        server.reset();
    }

    void phptarget_data() {
        QTest::addColumn<QString>("phppath");
        QTest::addColumn<QString>("target");
        QTest::newRow("three segments") << "api/gems/award.php"
                                        << "award.php";
        QTest::newRow("trailing slash") << "api/gems/"
                                        << "";
        QTest::newRow("no slash") << "award.php"
                                  << "award.php";
        QTest::newRow("leading slash") << "/award.php"
                                       << "award.php";
    }
    void phptarget() {
        QFETCH(QString, phppath);
        QFETCH(QString, target);
        server->answerSealed(LoopbackServer::relayPath(), R"({"success":true,"reason":"ok"})");
        CatSend::send(phppath, form(), record("Success"), record("Fail"));
        QTRY_COMPARE(calls, QStringList({"Success: ok 0"}));
        const auto reqs = server->requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].path, LoopbackServer::relayPath());
        QCOMPARE(reqs[0].scheme, QStringLiteral("http"));
        QVERIFY(reqs[0].sealed);
        QVERIFY(reqs[0].fields.contains("phptarget"));
        QCOMPARE(reqs[0].field("phptarget"), target);
        QCOMPARE(reqs[0].field("school_id"), user_info::school_id);
    }

    void answers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("success") << "sealed"
                                 << R"({"success":true,"reason":"done"})" << QStringList{"Success: done 0"};
        QTest::newRow("refused by the server")
            << "sealed"
            << R"({"success":false,"reason":"No Data Available"})" << QStringList{"Fail: No Data Available 0"};
        QTest::newRow("plain JSON cannot be decrypted") << "plain"
                                                        << R"({"success":true})" << QStringList{};
        QTest::newRow("status 500 is a network error") << "500"
                                                       << "" << QStringList{"Fail: Network Error 1"};
        QTest::newRow("connection refused is a network error") << "refused"
                                                               << "" << QStringList{"Fail: Network Error 1"};
    }
    void answers() {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        const QString relay = LoopbackServer::relayPath();
        if (kind == "sealed") server->answerSealed(relay, answer);
        if (kind == "plain") server->answerPlain(relay, answer);
        if (kind == "500") server->answerSealed(relay, R"({"success":true})", 500);
        if (kind == "refused") {
            DeploymentSettings d = server->deployment();
            d.relay_endpoint = QStringLiteral("http://127.0.0.1:%1/relay.php").arg(closedLoopbackPort());
            Deployment::install(d);
        }
        QCoro::Task<> task =
            CatSend::ensure()->send_post("a/b.php", CatSendItem{form(), record("Success"), record("Fail")});
        QVERIFY(awaitTask(task));
        QCOMPARE(calls, expected);
    }

    void networkErrorEnvelope() {
        Deployment::install([&] {
            DeploymentSettings d = server->deployment();
            d.relay_endpoint = QStringLiteral("http://127.0.0.1:%1/relay.php").arg(closedLoopbackPort());
            return d;
        }());
        std::optional<JsonNode> got;
        QCoro::Task<> task =
            CatSend::ensure()->send_post("b.php", CatSendItem{form(), {}, [&](const JsonNode& e) { got = e; }});
        QVERIFY(awaitTask(task));
        QVERIFY(got);
        QCOMPARE(got->toJson(), QStringLiteral(R"({"code":1,"reason":"Network Error","success":false})"));
    }

    void bothCallbacksUnset() {
        server->answerSealed(LoopbackServer::relayPath(), R"({"success":true})");
        QCoro::Task<> task = CatSend::ensure()->send_post("x/y.php", CatSendItem{form(), {}, {}});
        QVERIFY(awaitTask(task));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests()[0].field("phptarget"), QStringLiteral("y.php"));
    }

    void twoStartsLeaveOneInstance() {
        auto* first = new CatSend;
        QPointer<CatSend> second = new CatSend;
        QCOMPARE(first->Start(), first);
        QCOMPARE(second->Start(), first);
        QTRY_VERIFY(!second);
        QCOMPARE(CatSend::instance, first);
        QVERIFY(first->startingindex >= 0 && first->startingindex <= 65534);
        delete first;
        QCOMPARE(CatSend::instance, nullptr);
    }

    void loadingOverlayHook() {
        CatSend::ensure();
        CatSend::show_loading_overlay(true); // no hook set: nothing happens
        QList<bool> shown;
        CatSend::instance->loadingblock = [&](bool show) { shown << show; };
        CatSend::show_loading_overlay(true);
        CatSend::show_loading_overlay(false);
        QCOMPARE(shown, QList<bool>({true, false}));
    }

    void senderGoneDropsTheAnswer() {
        server->answerSealed(LoopbackServer::relayPath(), R"({"success":true})");
        server->delay(LoopbackServer::relayPath(), 60000);
        auto* sender = new CatSend;
        sender->Start();
        QCoro::Task<> task = sender->send_post("a.php", CatSendItem{form(), record("Success"), record("Fail")});
        QVERIFY(server->waitForRequests(1));
        delete sender;
        QVERIFY(awaitTask(task));
        QVERIFY(calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCatSend)
#include "test_catsend.moc"

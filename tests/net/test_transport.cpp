// The transport's outcomes against the loopback server, HTTPS trust included.

#include "EndpointTable.h"
#include "LoopbackServer.h"
#include "Offline.h"
#include "TaskWait.h"

#include "CatForm.h"
#include "Transport.h"

#include <QtTest>

using Outcome = TransportResult::Outcome;
Q_DECLARE_METATYPE(Outcome)

namespace {
const char* name(Outcome o) {
    switch (o) {
    case Outcome::Body:
        return "Body";
    case Outcome::HttpFailure:
        return "HttpFailure";
    case Outcome::HostNotFound:
        return "HostNotFound";
    case Outcome::OtherFailure:
        return "OtherFailure";
    case Outcome::Cancelled:
        return "Cancelled";
    case Outcome::TooLarge:
        return "TooLarge";
    }
    return "?";
}

// Bytes that do not compress, so the cap is met on the wire as well as after decoding.
QByteArray noise(qint64 size) {
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return b;
}
} // namespace

class TestTransport : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServer> server;

  private slots:
    void init() {
        server = std::make_unique<LoopbackServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        server->installDeployment(true);
    }
    void cleanup() { server.reset(); }

    void outcomes_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("usePost");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("body by GET") << "plain" << false << Outcome::Body << 200 << QByteArray("hello 你好");
        QTest::newRow("body by POST") << "plain" << true << Outcome::Body << 200 << QByteArray("hello 你好");
        QTest::newRow("status 500") << "500" << true << Outcome::HttpFailure << 500 << QByteArray();
        QTest::newRow("unknown path 404") << "none" << false << Outcome::HttpFailure << 404 << QByteArray();
        QTest::newRow("body cut short") << "broken" << false << Outcome::OtherFailure << 200 << QByteArray();
        QTest::newRow("connection refused") << "refused" << true << Outcome::OtherFailure << 0 << QByteArray();
        QTest::newRow("accepted, never answered") << "hang" << true << Outcome::OtherFailure << 0 << QByteArray();
        QTest::newRow("answer one byte over the cap") << "huge" << true << Outcome::TooLarge << 200 << QByteArray();
    }
    void outcomes() {
        QFETCH(QString, setup);
        QFETCH(bool, usePost);
        QFETCH(Outcome, outcome);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const QString path = QStringLiteral("/t");
        QString base = server->httpBase();
        if (setup == "plain") server->answerPlain(path, QString::fromUtf8(body));
        if (setup == "500") server->answerStatus(path, 500, "oops");
        if (setup == "broken") server->answerBroken(path);
        if (setup == "refused") base = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        if (setup == "hang") server->delay(path, 60000);
        if (setup == "huge") server->answerStatus(path, 200, noise(Transport::kMaxAnswerBytes + 1));
        if (setup == "hang") {
            DeploymentSettings d = Deployment::current();
            d.transfer_timeout_ms = 300; // ends here instead of after 30 s
            Deployment::install(d);
        }

        Transport t;
        const QUrl url(base + path);
        auto r = awaitTask(usePost ? t.post(url, CatForm::openForm("msg", "{}")) : t.get(url));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(outcome));
        QCOMPARE(r->httpStatus, status);
        QCOMPARE(r->body, body);
        QCOMPARE(r->errorText.isEmpty(), outcome == Outcome::Body);
    }

    void answerAtTheCapIsRead() {
        const QByteArray big = noise(Transport::kMaxAnswerBytes);
        server->answerStatus("/big", 200, big);
        Transport t;
        auto r = awaitTask(t.get(QUrl(server->httpBase() + "/big")));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::Body));
        QCOMPARE(r->body.size(), big.size());
    }

    void pictureDownloadsHaveTheirOwnCap() {
        const QByteArray big = noise(Transport::kMaxAnswerBytes + 1);
        server->answerStatus("/img/big.png", 200, big);
        Transport t;
        auto r = awaitTask(t.download(QUrl(server->httpBase() + "/img/big.png")));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::Body));
        server->answerStatus("/img/big.png", 200, noise(Transport::kMaxDownloadBytes + 1));
        r = awaitTask(t.download(QUrl(server->httpBase() + "/img/big.png")));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::TooLarge));
    }

    void hostNotFound() {
        Transport t;
        auto r = awaitTask(t.get(QUrl(QStringLiteral("http://%1/x").arg(unresolvableHost()))));
        QVERIFY(r);
        if (r->outcome != Outcome::HostNotFound)
            QSKIP(qPrintable("this machine's resolver answered otherwise: " + r->errorText));
        QVERIFY(!r->errorText.isEmpty());
    }

    void postCarriesTheForm() {
        server->answerPlain(endpointPath(Endpoint::Login), "{}");
        CatForm form("msg");
        form.AddField("school_id", "abc");
        form.AddField("page", 3);
        Transport t;
        auto r = awaitTask(t.post(QUrl(server->httpBase() + endpointPath(Endpoint::Login)), form.form(true)));
        QVERIFY(r && r->ok());
        const auto reqs = server->requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].method, QStringLiteral("POST"));
        QCOMPARE(reqs[0].contentType, QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(reqs[0].sealed);
        QCOMPARE(reqs[0].json, QStringLiteral(R"({"page":3,"school_id":"abc"})"));
    }

    void downloadKeepsBytes() {
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        server->answerStatus("/img/p.png", 200, png);
        Transport t;
        auto r = awaitTask(t.download(QUrl(server->httpsBase() + "/img/p.png")));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::Body));
        QCOMPARE(r->body, png);
    }

    void httpsTrustsTheConfiguredCa() {
        server->answerPlain("/s", "secure");
        Transport t;
        auto r = awaitTask(t.get(QUrl(server->httpsBase() + "/s")));
        QVERIFY(r);
        QVERIFY2(r->ok(), qPrintable(r->errorText));
        QCOMPARE(r->body, QByteArray("secure"));
        QCOMPARE(server->requests().value(0).scheme, QStringLiteral("https"));
    }

    void httpsRefusesAnUntrustedCa() {
        server->installDeployment(false);
        server->answerPlain("/s", "secure");
        Transport t;
        auto r = awaitTask(t.get(QUrl(server->httpsBase() + "/s")));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::OtherFailure));
        QVERIFY(r->body.isEmpty());
        QVERIFY(server->requests().isEmpty()); // the handshake failed before any request
    }

    void ownerGoneAbortsTheRequest() {
        server->delay("/slow", 60000);
        server->answerPlain("/slow", "late");
        auto* owner = new QObject;
        Transport t;
        auto task = t.post(QUrl(server->httpBase() + "/slow"), CatForm::openForm("msg", "{}"), owner);
        QVERIFY(server->waitForRequests(1));
        QVERIFY(!task.isReady());
        delete owner;
        auto r = awaitTask(std::move(task));
        QVERIFY(r);
        QCOMPARE(name(r->outcome), name(Outcome::Cancelled));
    }

    void clientGoneEndsTheRequest() {
        server->delay("/slow", 60000);
        auto* t = new Transport;
        auto task = t->get(QUrl(server->httpBase() + "/slow"));
        QVERIFY(server->waitForRequests(1));
        delete t;
        auto r = awaitTask(std::move(task));
        QVERIFY(r);
        QVERIFY(!r->failed());
        QVERIFY(!r->ok());
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"

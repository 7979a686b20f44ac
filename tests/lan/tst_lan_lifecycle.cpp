#include "LanTestSupport.h"

#include <QElapsedTimer>
#include <QTest>

using namespace lantest;

// How links end: drops on either side, keep-alive expiry, ConnectionKill, and Dispose while
// a thread is blocked.
class TestLanLifecycle : public QObject {
    Q_OBJECT
    LogCapture log_;

  private slots:
    void markersKeepTheLinkUp();
    void dropLeavesBothSidesDisconnected_data();
    void dropLeavesBothSidesDisconnected();
    void disposeReturnsWhileBlocked_data();
    void disposeReturnsWhileBlocked();
    void connectionKillEndsLinkForGood();
};

void TestLanLifecycle::markersKeepTheLinkUp() {
    Link link;
    QVERIFY(link.open(kFast, kFast));
    const int before = log_.countStartingWith("ALIVE");
    // Six turns without markers would have dropped the link twice over.
    QVERIFY(QTest::qWaitFor([&] { return log_.countStartingWith("ALIVE") >= before + 6; }, 10000));
    QVERIFY(link.server->IsConnected());
    QVERIFY(link.client->IsConnected());
    QVERIFY(link.client->aliveCount() >= 10.0f);
}

void TestLanLifecycle::dropLeavesBothSidesDisconnected_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("listensAgain");
    QTest::newRow("client disposes") << "client Dispose" << true;
    QTest::newRow("client stops") << "client StopConnect" << true;
    QTest::newRow("server stops") << "server StopConnect" << true;
    QTest::newRow("debug client is dropped") << "debug" << true;
    QTest::newRow("server disposes") << "server Dispose" << false;
}

void TestLanLifecycle::dropLeavesBothSidesDisconnected() {
    QFETCH(QString, how);
    QFETCH(bool, listensAgain);
    Link link;
    QVERIFY(link.open(kFast, kFast, how == "debug"));
    if (how == "client Dispose")
        link.client->Dispose();
    else if (how == "client StopConnect")
        link.client->StopConnect();
    else if (how == "server StopConnect")
        link.server->StopConnect();
    else if (how == "server Dispose")
        link.server->Dispose();
    QTRY_VERIFY_WITH_TIMEOUT(!link.server->IsConnected(), 10000);
    QTRY_VERIFY(!link.client->IsConnected());
    QCOMPARE(link.client->aliveCount(), 0.0f);

    lan::TcpClient next(link.ip, link.port, AF_INET, SOCK_STREAM, IPPROTO_TCP, kFast);
    if (!listensAgain) {
        QVERIFY(!connectsTo(link.ip, link.port + 1));
        return;
    }
    QVERIFY(connectClient(next));
    QTRY_VERIFY(link.server->IsConnected());
    Recorder got;
    link.server->Receive.add(got.handler());
    next.Send("again");
    QTRY_COMPARE(got.count(), 1);
    QCOMPARE(got.all()[0].text, std::string("again"));
}

void TestLanLifecycle::disposeReturnsWhileBlocked_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("server accepting") << "accepting";
    QTest::newRow("server waiting for the second connection") << "half accepted";
    QTest::newRow("client connecting") << "connecting";
    QTest::newRow("both reading and waiting") << "connected";
}

void TestLanLifecycle::disposeReturnsWhileBlocked() {
    QFETCH(QString, state);
    const std::string ip = randomLoopback();
    std::unique_ptr<lan::TcpServer> server;
    std::unique_ptr<lan::TcpClient> client;
    std::unique_ptr<StuckListener> stuck;
    lantest::RawPeer half;
    Link link;
    if (state == "accepting" || state == "half accepted") {
        int port = 0;
        server = startServer(ip, kQuiet, port);
        QVERIFY(server);
        if (state == "half accepted") QVERIFY(connectsTo(ip, port)); // only the first of the two connections
    } else if (state == "connecting") {
        stuck = std::make_unique<StuckListener>(ip);
        QVERIFY(stuck->stuck());
        // The client's first connect goes to port + 1, which is the stuck one.
        client = std::make_unique<lan::TcpClient>(ip, stuck->port() - 1);
        client->StartConnect();
    } else {
        QVERIFY(link.open(kQuiet, kQuiet));
        server = std::move(link.server);
        client = std::move(link.client);
    }
    QTest::qWait(100); // let the threads settle into their blocking calls

    QElapsedTimer timer;
    timer.start();
    if (client) client->Dispose();
    if (server) server->Dispose();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    if (client) QVERIFY(!client->IsConnected());
    if (server) QVERIFY(!server->IsConnected());
}

void TestLanLifecycle::connectionKillEndsLinkForGood() {
    Link link;
    QVERIFY(link.open(kFast, kFast));
    link.server->ConnectionKill = true;
    // The server's keep-alive loop sees it at its next turn; the client then loses the link.
    QTRY_VERIFY_WITH_TIMEOUT(!link.server->IsConnected(), 5000);
    QTRY_VERIFY(!link.client->IsConnected());
    QVERIFY(!connectsTo(link.ip, link.port + 1));
    QVERIFY(!connectsTo(link.ip, link.port));
}

QTEST_GUILESS_MAIN(TestLanLifecycle)
#include "tst_lan_lifecycle.moc"

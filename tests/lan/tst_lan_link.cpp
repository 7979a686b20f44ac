#include "LanTestSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <thread>

using namespace lantest;

Q_DECLARE_METATYPE(std::string)

namespace {

// A connected server and client on a fresh loopback address.
struct Link {
    std::string ip = randomLoopback();
    int port = 0;
    std::unique_ptr<lan::TcpServer> server;
    std::unique_ptr<lan::TcpClient> client;

    bool open(lan::KeepAlive serverRules, lan::KeepAlive clientRules, bool debug = false) {
        server = startServer(ip, serverRules, port);
        if (!server)
            return false;
        client = std::make_unique<lan::TcpClient>(ip, port, AF_INET, SOCK_STREAM, IPPROTO_TCP,
                                                  clientRules);
        client->debug = debug;
        return connectClient(*client) &&
               QTest::qWaitFor([&] { return server->IsConnected(); }, 5000);
    }
};

} // namespace

class TestLanLink : public QObject {
    Q_OBJECT
    LogCapture log_;

private slots:
    void textArrivesWithItsByteLength_data();
    void textArrivesWithItsByteLength();
    void longMessageArrivesInChunks_data();
    void longMessageArrivesInChunks();
    void markerInChunkCountsAsKeepAliveOnly_data();
    void markerInChunkCountsAsKeepAliveOnly();
    void markersKeepTheLinkUp();
    void dropLeavesBothSidesDisconnected_data();
    void dropLeavesBothSidesDisconnected();
    void disposeReturnsWhileBlocked_data();
    void disposeReturnsWhileBlocked();
    void serverListensOnSecondLocalAddress_data();
    void serverListensOnSecondLocalAddress();
    void handlersChangeWhileReceiving();
    void sendWithoutLinkIsDropped();
    void connectionKillEndsLinkForGood();
};

void TestLanLink::textArrivesWithItsByteLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromClient");
    QTest::addColumn<int>("length");
    QTest::newRow("ascii, client to server") << "hello" << true << 5;
    QTest::newRow("ascii, server to client") << "hello" << false << 5;
    QTest::newRow("chinese, client to server") << QString::fromUtf8("你好") << true << 6;
    QTest::newRow("chinese, server to client") << QString::fromUtf8("你好") << false << 6;
    QTest::newRow("mixed, client to server") << QString::fromUtf8("a寶石b") << true << 8;
}

void TestLanLink::textArrivesWithItsByteLength() {
    QFETCH(QString, text);
    QFETCH(bool, fromClient);
    QFETCH(int, length);
    Link link;
    QVERIFY(link.open(kQuiet, kQuiet));
    Recorder got;
    (fromClient ? link.server->Receive : link.client->Receive).add(got.handler());
    const std::string bytes = text.toStdString();
    if (fromClient)
        link.client->Send(bytes);
    else
        link.server->Send(bytes);
    QTRY_COMPARE(got.count(), 1);
    QCOMPARE(got.all()[0].text, bytes);
    QCOMPARE(got.all()[0].length, length);
}

void TestLanLink::longMessageArrivesInChunks_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("just over one chunk") << 2049;
    QTest::newRow("several chunks") << 5000;
    QTest::newRow("many chunks") << 100000;
}

void TestLanLink::longMessageArrivesInChunks() {
    QFETCH(int, size);
    Link link;
    QVERIFY(link.open(kQuiet, kQuiet));
    Recorder got;
    link.server->Receive.add(got.handler());
    std::string message;
    for (int i = 0; i < size; ++i)
        message.push_back(static_cast<char>('a' + i % 26));
    link.client->Send(message);
    QTRY_COMPARE(got.bytes(), static_cast<size_t>(size));
    std::string joined;
    for (const Chunk &c : got.all()) {
        QVERIFY(c.length <= 2048);
        QCOMPARE(static_cast<size_t>(c.length), c.text.size());
        joined += c.text;
    }
    QVERIFY(got.count() >= (size + 2047) / 2048);
    QCOMPARE(joined, message);
}

void TestLanLink::markerInChunkCountsAsKeepAliveOnly_data() {
    QTest::addColumn<std::string>("chunk");
    QTest::addColumn<bool>("keepAlive");
    QTest::newRow("marker alone") << std::string("!#@Alive!#@") << true;
    QTest::newRow("message then marker") << std::string("hello!#@Alive!#@") << true;
    QTest::newRow("marker then message") << std::string("!#@Alive!#@hello") << true;
    QTest::newRow("marker inside message") << std::string("he!#@Alive!#@llo") << true;
    QTest::newRow("message alone") << std::string("hello") << false;
    QTest::newRow("marker cut short") << std::string("!#@Alive!#") << false;
}

void TestLanLink::markerInChunkCountsAsKeepAliveOnly() {
    QFETCH(std::string, chunk);
    QFETCH(bool, keepAlive);
    // One early turn lowers the credit to 20; after that no turn comes during the test.
    const lan::KeepAlive oneTurn{50ms, std::chrono::minutes(10)};
    const std::string ip = randomLoopback();
    int port = 0;
    auto server = startServer(ip, oneTurn, port);
    QVERIFY(server);
    Recorder got;
    server->Receive.add(got.handler());
    RawPeer peer;
    QVERIFY(peer.connect(ip, port));
    QTRY_VERIFY(server->IsConnected());
    QTRY_COMPARE(server->aliveCount(), 20.0f);

    QVERIFY(peer.send(chunk));
    if (keepAlive) {
        QTRY_COMPARE(server->aliveCount(), 30.0f);
        QVERIFY(peer.send("sentinel"));
        QTRY_COMPARE(got.count(), 1);
        QCOMPARE(got.all()[0].text, std::string("sentinel"));
    } else {
        QTRY_COMPARE(got.count(), 1);
        QCOMPARE(got.all()[0].text, chunk);
        QCOMPARE(server->aliveCount(), 20.0f);
    }
    QVERIFY(server->IsConnected());
}

void TestLanLink::markersKeepTheLinkUp() {
    Link link;
    QVERIFY(link.open(kFast, kFast));
    const int before = log_.countStartingWith("ALIVE");
    // Six turns without markers would have dropped the link twice over.
    QVERIFY(QTest::qWaitFor([&] { return log_.countStartingWith("ALIVE") >= before + 6; }, 10000));
    QVERIFY(link.server->IsConnected());
    QVERIFY(link.client->IsConnected());
    QVERIFY(link.client->aliveCount() >= 10.0f);
}

void TestLanLink::dropLeavesBothSidesDisconnected_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("listensAgain");
    QTest::newRow("client disposes") << "client Dispose" << true;
    QTest::newRow("client stops") << "client StopConnect" << true;
    QTest::newRow("server stops") << "server StopConnect" << true;
    QTest::newRow("debug client is dropped") << "debug" << true;
    QTest::newRow("server disposes") << "server Dispose" << false;
}

void TestLanLink::dropLeavesBothSidesDisconnected() {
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

void TestLanLink::disposeReturnsWhileBlocked_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("server accepting") << "accepting";
    QTest::newRow("server waiting for the second connection") << "half accepted";
    QTest::newRow("client connecting") << "connecting";
    QTest::newRow("both reading and waiting") << "connected";
}

void TestLanLink::disposeReturnsWhileBlocked() {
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
        if (state == "half accepted")
            QVERIFY(connectsTo(ip, port)); // only the first of the two connections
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
    if (client)
        client->Dispose();
    if (server)
        server->Dispose();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    if (client)
        QVERIFY(!client->IsConnected());
    if (server)
        QVERIFY(!server->IsConnected());
}

void TestLanLink::serverListensOnSecondLocalAddress_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("starts");
    QTest::newRow("no address") << QStringList{} << false;
    QTest::newRow("one address") << QStringList{"127.0.0.1"} << false;
    QTest::newRow("second not IPv4") << QStringList{"127.0.0.1", "localhost"} << false;
    QTest::newRow("two addresses") << QStringList{"first", "second"} << true;
    QTest::newRow("three addresses") << QStringList{"first", "second", "third"} << true;
}

void TestLanLink::serverListensOnSecondLocalAddress() {
    QFETCH(QStringList, addresses);
    QFETCH(bool, starts);
    std::vector<std::string> list;
    std::vector<std::string> distinct;
    for (const QString &a : addresses) {
        std::string ip = a.toStdString();
        if (!ip.empty() && ip[0] >= 'a' && ip != "localhost") {
            // Named placeholders stand for distinct random loopback addresses.
            do
                ip = randomLoopback();
            while (std::find(distinct.begin(), distinct.end(), ip) != distinct.end());
            distinct.push_back(ip);
        }
        list.push_back(ip);
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int port = randomPort();
        lan::TcpServer server(port, AF_INET, SOCK_STREAM, IPPROTO_TCP, kQuiet, addressList(list));
        try {
            server.StartConnect();
        } catch (const std::system_error &) {
            continue; // port taken
        } catch (const std::runtime_error &) {
            QVERIFY(!starts);
            for (const auto &ip : list)
                if (lan::parseIpv4(ip))
                    QVERIFY(!connectsTo(ip, port + 1));
            return;
        }
        QVERIFY(starts);
        for (size_t i = 0; i < list.size(); ++i)
            QCOMPARE(connectsTo(list[i], port + 1), i == 1);
        return;
    }
    QFAIL("no free port pair");
}

void TestLanLink::handlersChangeWhileReceiving() {
    Link link;
    QVERIFY(link.open(kQuiet, kQuiet));
    Recorder always;
    link.server->Receive.add(always.handler());

    std::atomic<bool> removed{true};
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<bool> done{false};
    std::thread churn([&] {
        while (!done) {
            removed = false;
            auto id = link.server->Receive.add([&](const std::string &, int) {
                if (removed)
                    ++callsAfterRemoval;
            });
            std::this_thread::yield();
            link.server->Receive.remove(id);
            removed = true;
        }
    });
    const std::string message(100, 'x');
    for (int i = 0; i < 300; ++i)
        link.client->Send(message);
    const bool all = QTest::qWaitFor([&] { return always.bytes() == 300 * message.size(); }, 10000);
    done = true;
    churn.join();
    QVERIFY(all);
    QCOMPARE(callsAfterRemoval.load(), 0);
}

void TestLanLink::sendWithoutLinkIsDropped() {
    const std::string ip = randomLoopback();
    lan::TcpClient client(ip, randomPort());
    client.Send("nobody");
    QVERIFY(!client.IsConnected());
    client.StartConnect(); // nothing listens: refused, no retry
    QTRY_COMPARE(log_.countStartingWith("connect to " + ip), 1);
    QVERIFY(!client.IsConnected());
    client.Send("nobody");
    client.Dispose();
    QVERIFY(log_.countStartingWith("Called") >= 1);
}

void TestLanLink::connectionKillEndsLinkForGood() {
    Link link;
    QVERIFY(link.open(kFast, kFast));
    link.server->ConnectionKill = true;
    // The server's keep-alive loop sees it at its next turn; the client then loses the link.
    QTRY_VERIFY_WITH_TIMEOUT(!link.server->IsConnected(), 5000);
    QTRY_VERIFY(!link.client->IsConnected());
    QVERIFY(!connectsTo(link.ip, link.port + 1));
    QVERIFY(!connectsTo(link.ip, link.port));
}

QTEST_GUILESS_MAIN(TestLanLink)
#include "tst_lan_link.moc"

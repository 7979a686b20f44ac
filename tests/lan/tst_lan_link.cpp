#include "LanTestSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <thread>

using namespace lantest;

Q_DECLARE_METATYPE(std::string)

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
    void serverListensOnSecondLocalAddress_data();
    void serverListensOnSecondLocalAddress();
    void handlersChangeWhileReceiving();
    void sendWithoutLinkIsDropped();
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
    for (const Chunk& c : got.all()) {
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
    for (const QString& a : addresses) {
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
        } catch (const std::system_error&) {
            continue; // port taken
        } catch (const std::runtime_error&) {
            QVERIFY(!starts);
            for (const auto& ip : list)
                if (lan::parseIpv4(ip)) QVERIFY(!connectsTo(ip, port + 1));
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
            auto id = link.server->Receive.add([&](const std::string&, int) {
                if (removed) ++callsAfterRemoval;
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

QTEST_GUILESS_MAIN(TestLanLink)
#include "tst_lan_link.moc"

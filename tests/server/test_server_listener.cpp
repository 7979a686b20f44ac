// The listener under hostile clients: huge bodies, slow and idle connections, the connection cap,
// and the socket options read back from the sockets themselves.
#include "EndpointTable.h"
#include "RawClient.h"
#include "ServerFixture.h"
#include "http/Limits.h"

#include <QDir>

#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {
// The server's end of a connection of this process: the socket whose peer is `client`.
int acceptedEndOf(int client) {
    sockaddr_in mine{};
    socklen_t len = sizeof mine;
    ::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &len);
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        struct stat st {};
        if (fd == client || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in peer{};
        socklen_t plen = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &plen) != 0) continue;
        if (peer.sin_port == mine.sin_port && peer.sin_addr.s_addr == mine.sin_addr.s_addr) return fd;
    }
    return -1;
}

// The listening socket of this process on `port`.
int listeningOn(int port) {
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        int listening = 0;
        socklen_t l = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &l) != 0 || !listening) continue;
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 && ntohs(a.sin_port) == port) return fd;
    }
    return -1;
}

QByteArray post(const QByteArray& path, const QByteArray& extraHeaders) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "\r\n";
}

// Any answer will do: a path that no route serves is answered 404 at once.
const QByteArray kProbe = "GET /no-such-page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
} // namespace

class TestServerListener : public QObject {
    Q_OBJECT
    ServerFixture s;

    int port() const { return s.server->httpPort(); }
    // One ordinary request on a fresh connection, answered in time or not at all.
    int normalRequest() const {
        httplib::Client c("127.0.0.1", port());
        c.set_connection_timeout(3);
        c.set_read_timeout(3);
        const auto r = c.Get("/no-such-page");
        return r ? r->status : 0;
    }

  private slots:
    void initTestCase() {
        ListenerLimits l;
        l.requestDeadlineMs = 1500; // short, so the deadline row runs quickly
        QVERIFY(s.start(l));
        QCOMPARE(normalRequest(), 404);
    }

    void bodies_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("100 MB declared") << post(endpointPath(Endpoint::Login), "Content-Length: 104857600\r\n")
                                         << QByteArray(4096, 'a') << QByteArray("413");
        QTest::newRow("one past the cap") << post(endpointPath(Endpoint::Login), "Content-Length: 65537\r\n")
                                          << QByteArray(100, 'a') << QByteArray("413");
        QTest::newRow("past 64 bits") << post(endpointPath(Endpoint::Login),
                                              "Content-Length: 99999999999999999999999\r\n")
                                      << QByteArray() << QByteArray("413");
        QByteArray chunked;
        for (int i = 0; i < 80; ++i)
            chunked += "400\r\n" + QByteArray(1024, 'b') + "\r\n";
        // Without a declared length the cap is met while reading; the library says 400 then.
        QTest::newRow("chunked past the cap")
            << post(endpointPath(Endpoint::Login), "Transfer-Encoding: chunked\r\n") << chunked << QByteArray("400");
    }
    // Refused before the body is read: the answer comes while most of it is still unsent.
    void bodies() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, status);
        RawClient c(port());
        QVERIFY(c.connected());
        QVERIFY(c.send(head + sent));
        const QByteArray answer = c.read(3000);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.left(80).constData());
        QVERIFY(c.closedByPeer());
        QCOMPARE(normalRequest(), 404);
    }

    // The HTTPS listener's pre-routing handler belongs to the web pages' guard; the cap holds there
    // too: a declared 100 MB body is refused while nearly all of it is still unsent.
    // A chunked body is counted only against the largest upload's cap, so every other path asks
    // for its length.
    void bodiesOverHttps_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QByteArray>("status");
        const QByteArray declared = "Content-Length: 104857600\r\n", chunked = "Transfer-Encoding: chunked\r\n";
        QTest::newRow("api") << QByteArray(endpointPath(Endpoint::Login)) << declared << QByteArray("413");
        QTest::newRow("page form") << QByteArray("/web/signin") << declared << QByteArray("413");
        QTest::newRow("product form") << QByteArray("/admin/products") << declared << QByteArray("413");
        QTest::newRow("api, chunked") << QByteArray(endpointPath(Endpoint::Login)) << chunked << QByteArray("411");
        QTest::newRow("roster, chunked") << QByteArray("/admin/roster") << chunked << QByteArray("411");
    }
    void bodiesOverHttps() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, length);
        QFETCH(QByteArray, status);
        RawClient tcp(s.server->httpsPort());
        QVERIFY(tcp.connected());
        std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
        QVERIFY(SSL_CTX_load_verify_locations(ctx.get(), s.server->caFile().toLocal8Bit().constData(), nullptr) == 1);
        SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
        std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(ctx.get()), SSL_free);
        SSL_set_fd(ssl.get(), tcp.fd());
        QVERIFY(SSL_connect(ssl.get()) == 1);
        const QByteArray head =
            post(path, length) + (length.startsWith("Transfer") ? "1000\r\n" : "") + QByteArray(4096, 'a');
        QVERIFY(SSL_write(ssl.get(), head.constData(), int(head.size())) == head.size());
        // Refused unread, the answer comes at once; read whole, it would wait out the read deadline.
        timeval tv{1, 0};
        ::setsockopt(tcp.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[256] = {};
        const int n = SSL_read(ssl.get(), buf, sizeof buf - 1);
        QVERIFY2(n > 0 && QByteArray(buf, n).startsWith("HTTP/1.1 " + status), buf);
    }

    // 200 idle and 50 slow connections hold nothing up: a new request is answered at once.
    void slowAndIdleClients() {
        std::vector<std::unique_ptr<RawClient>> idle, slow;
        for (int i = 0; i < 200; ++i)
            idle.push_back(std::make_unique<RawClient>(port()));
        for (int i = 0; i < 50; ++i) {
            slow.push_back(std::make_unique<RawClient>(port()));
            QVERIFY(slow.back()->send("GET /no-such-page HTTP/1.1\r\n"));
        }
        for (auto& c : slow)
            QVERIFY(c->send("X-Slow: 1\r\n"));
        QCOMPARE(normalRequest(), 404);
        // Kept-alive connections after one answer each do not hold it up either.
        std::vector<std::unique_ptr<RawClient>> kept;
        for (int i = 0; i < 20; ++i) {
            kept.push_back(std::make_unique<RawClient>(port()));
            QVERIFY(kept.back()->send(kProbe));
            QVERIFY(kept.back()->readAnswer(2000).startsWith("HTTP/1.1 404"));
        }
        QCOMPARE(normalRequest(), 404);
    }

    // A client that trickles its header is cut off at the request's deadline, not kept forever.
    void trickleCutAtDeadline() {
        RawClient c(port());
        QVERIFY(c.send("GET /no-such-page HTTP/1.1\r\n"));
        bool cut = false;
        for (int i = 0; i < 40 && !cut; ++i) { // up to 8 s, far past the 1.5 s deadline
            c.read(200);
            cut = c.closedByPeer() || !c.send("X-Trickle: " + QByteArray::number(i) + "\r\n");
        }
        QVERIFY(cut);
    }

    // Past the cap a client gets 503 at once; freeing one place lets the next in.
    void connectionCap() {
        ServerFixture small;
        ListenerLimits l;
        l.maxConnections = 8;
        QVERIFY(small.start(l));
        const int p = small.server->httpPort();
        std::vector<std::unique_ptr<RawClient>> held;
        for (int i = 0; i < 8; ++i)
            held.push_back(std::make_unique<RawClient>(p));
        QTest::qWait(200); // all eight accepted
        RawClient extra(p);
        QVERIFY(extra.read(2000).startsWith("HTTP/1.1 503"));
        held.pop_back();
        QTest::qWait(300);
        RawClient next(p);
        QVERIFY(next.send(kProbe));
        QVERIFY(next.readAnswer(2000).startsWith("HTTP/1.1 404"));
        small.server->stop();
    }

    void socketOptions_data() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    // Read back from the sockets: no delayed small writes, a deep queue, keep-alive honoured.
    void socketOptions() {
        QFETCH(bool, secure);
        const int p = secure ? s.server->httpsPort() : port();
        RawClient c(p);
        QVERIFY(c.connected());
        int server = -1;
        for (int i = 0; i < 50 && server < 0; ++i, QTest::qWait(20))
            server = acceptedEndOf(c.fd());
        QVERIFY(server >= 0);
        int nodelay = 0;
        socklen_t len = sizeof nodelay;
        QCOMPARE(::getsockopt(server, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
        QCOMPARE(nodelay, 1);

        const int listener = listeningOn(p);
        QVERIFY(listener >= 0);
        tcp_info info{};
        socklen_t ilen = sizeof info;
        QCOMPARE(::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &ilen), 0);
        QFile max(QStringLiteral("/proc/sys/net/core/somaxconn"));
        QVERIFY(max.open(QIODevice::ReadOnly));
        const unsigned expected = std::min(1024u, max.readAll().trimmed().toUInt());
        QCOMPARE(info.tcpi_sacked, expected); // a listening socket's queue size
    }

    void keepAlive() {
        RawClient c(port());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(c.send(kProbe));
            const QByteArray a = c.readAnswer(2000);
            QVERIFY2(a.startsWith("HTTP/1.1 404"), a.left(60).constData());
            QVERIFY(!a.contains("Connection: close"));
        }
        QVERIFY(!c.closedByPeer());
    }

    void brotliLeftOut_data() {
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("what Qt sends") << "gzip, deflate, br"
                                       << "gzip, deflate";
        QTest::newRow("br first, with weights") << "br;q=1.0, gzip;q=0.5"
                                                << "gzip;q=0.5";
        QTest::newRow("only br") << "br"
                                 << "identity";
        QTest::newRow("no br") << "gzip"
                               << "gzip";
    }
    // Brotli at the library's setting takes seconds per megabyte; the server answers gzipped instead.
    void brotliLeftOut() {
        QFETCH(QString, accepted);
        QFETCH(QString, kept);
        httplib::Request req;
        req.headers.emplace("Accept-Encoding", accepted.toStdString());
        Listener::skipBrotli(req);
        QCOMPARE(QString::fromStdString(req.get_header_value("Accept-Encoding")), kept);
    }

    void workersFromCores() {
        QCOMPARE(Listener::warmWorkers(), int(std::max(4u, 2 * std::thread::hardware_concurrency())));
    }

    void cleanupTestCase() { s.server->stop(); }
};

QTEST_GUILESS_MAIN(TestServerListener)
#include "test_server_listener.moc"

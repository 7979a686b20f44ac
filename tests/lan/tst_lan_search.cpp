#include "IpSearchWithFixedPort.h"
#include "LanTestSupport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <future>

using namespace lantest;

namespace {

// Every search in these tests covers 127.0.0.0 to 127.0.0.255 and nothing else.
const std::string kPrefix = "127.0.0.";

struct Outcome {
    int told = 0;
    std::vector<std::string> ips;
    std::vector<std::string> on, off;
};

Outcome search(int port) {
    lan::IpSearchWithFixedPort finder(port, kPrefix);
    Outcome o;
    std::mutex lock;
    finder.searchCompleted.add([&](const std::vector<std::string>& Ips) {
        std::lock_guard guard(lock);
        ++o.told;
        o.ips = Ips;
    });
    const auto returned = finder.SearchIP();
    o.on = finder.IP_On();
    o.off = finder.IP_Off();
    std::lock_guard guard(lock);
    if (returned != o.ips) o.told = -1;
    return o;
}

lan::UniqueFd listenOn(const std::string& ip, int port) {
    lan::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in at = loopback(ip, port);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd.get(), 16) != 0)
        return {};
    return fd;
}

long occurrences(const std::vector<std::string>& list, const std::string& ip) {
    return std::count(list.begin(), list.end(), ip);
}

// Queues a function on the event loop of `context`'s thread, as a screen script's owner would.
lan::IpSearchWithFixedPort::Post postTo(QObject* context) {
    QPointer<QObject> target(context);
    return [target](std::function<void()> f) {
        if (target) QMetaObject::invokeMethod(target.data(), std::move(f), Qt::QueuedConnection);
    };
}

// The search's log lines while it lives.
struct LogLines {
    std::mutex m;
    std::vector<std::string> lines;
    LogLines() {
        lan::setLogSink([this](std::string_view l) {
            std::lock_guard g(m);
            lines.emplace_back(l);
        });
    }
    ~LogLines() { lan::setLogSink({}); }
    long count(const std::string& line) {
        std::lock_guard g(m);
        return std::count(lines.begin(), lines.end(), line);
    }
    long startingWith(const std::string& prefix) {
        std::lock_guard g(m);
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};
} // namespace

class TestLanSearch : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { lan::setLogSink({}); }

    void listsEachAcceptingPort_data() {
        QTest::addColumn<bool>("onPort");
        QTest::addColumn<bool>("onPortPlus");
        QTest::newRow("both ports") << true << true;
        QTest::newRow("port only") << true << false;
        QTest::newRow("port + 1 only") << false << true;
        QTest::newRow("empty network") << false << false;
    }

    void listsEachAcceptingPort() {
        QFETCH(bool, onPort);
        QFETCH(bool, onPortPlus);
        const std::string ip = randomLoopback();
        int port = 0;
        lan::UniqueFd a, b;
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            const int p = randomPort();
            a = onPort ? listenOn(ip, p) : lan::UniqueFd();
            b = onPortPlus ? listenOn(ip, p + 1) : lan::UniqueFd();
            if ((!onPort || a) && (!onPortPlus || b)) port = p;
        }
        QVERIFY(port);
        const long expected = (onPort ? 1 : 0) + (onPortPlus ? 1 : 0);
        // A second search over the same object's kind must start from empty lists.
        for (int round = 0; round < 2; ++round) {
            const Outcome o = search(port);
            QCOMPARE(o.told, 1);
            QCOMPARE(static_cast<long>(o.ips.size()), expected);
            QCOMPARE(occurrences(o.ips, ip), expected);
            QCOMPARE(o.on, o.ips);
            QCOMPARE(o.on.size() + o.off.size(), size_t(512));
            QCOMPARE(occurrences(o.off, ip), 2 - expected);
            for (int i = 0; i < 256; ++i) {
                const std::string each = kPrefix + std::to_string(i);
                QCOMPARE(occurrences(o.on, each) + occurrences(o.off, each), 2L);
            }
        }
    }

    void findsTcpServerTwiceAndServerRecovers() {
        const std::string ip = randomLoopback();
        int port = 0;
        auto server = startServer(ip, kFast, port);
        QVERIFY(server);
        const Outcome o = search(port);
        QCOMPARE(o.told, 1);
        QCOMPARE(o.ips, (std::vector<std::string>{ip, ip}));
        // The probes were closed, so the server drops them and takes a real client.
        lan::TcpClient client(ip, port, AF_INET, SOCK_STREAM, IPPROTO_TCP, kFast);
        QVERIFY(connectClient(client));
        QTRY_VERIFY(server->IsConnected());
    }

    void searchingTwiceOnOneObjectStartsAfresh() {
        const std::string ip = randomLoopback();
        int port = 0;
        lan::UniqueFd a, b;
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            const int p = randomPort();
            a = listenOn(ip, p);
            b = listenOn(ip, p + 1);
            if (a && b) port = p;
        }
        QVERIFY(port);
        lan::IpSearchWithFixedPort finder(port, kPrefix);
        std::atomic<int> told{0};
        finder.searchCompleted.add([&](const std::vector<std::string>&) { ++told; });
        QCOMPARE(finder.SearchIP().size(), size_t(2));
        a.reset();
        b.reset();
        QCOMPARE(finder.SearchIP().size(), size_t(0));
        QCOMPARE(finder.IP_Off().size(), size_t(512));
        QCOMPARE(told.load(), 2);
    }

    // The search returns at once and its result comes back on the caller's thread, through its
    // event loop, which keeps turning meanwhile.
    void asyncSearchReportsOnTheCallersThread() {
        const std::string ip = randomLoopback();
        int port = 0;
        lan::UniqueFd a, b;
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            const int p = randomPort();
            a = listenOn(ip, p);
            b = listenOn(ip, p + 1);
            if (a && b) port = p;
        }
        QVERIFY(port);
        LogLines log;
        QObject context;
        lan::IpSearchWithFixedPort finder(port, kPrefix);
        int told = 0, done = 0;
        std::vector<std::string> got;
        std::thread::id toldOn;
        finder.searchCompleted.add([&](const std::vector<std::string>& Ips) {
            ++told;
            got = Ips;
            toldOn = std::this_thread::get_id();
        });
        QVERIFY(finder.SearchIPAsync(postTo(&context), [&](const std::vector<std::string>&) { ++done; }));
        // Nothing is told before the caller's loop turns, however quick the search.
        QCOMPARE(told, 0);
        QVERIFY(!finder.SearchIPAsync(postTo(&context))); // one search at a time
        QTRY_COMPARE(done, 1);
        QCOMPARE(told, 1);
        QCOMPARE(toldOn, std::this_thread::get_id());
        QCOMPARE(got, (std::vector<std::string>{ip, ip}));
        QCOMPARE(log.count("search Done"), 1L);
        QCOMPARE(log.count("Done"), 1L);
        // And the object can search again.
        QTRY_VERIFY(!finder.searching());
        QVERIFY(finder.SearchIPAsync(postTo(&context)));
        QTRY_COMPARE(told, 2);
    }

    // A silent host keeps the search open: the caller's loop turns, the 0.5 s checks and the
    // probes' "IP wait" lines come, and a cancel ends it without telling anyone.
    void asyncSearchWaitsWithoutBlockingAndCancels() {
        const std::string ip = randomLoopback();
        StuckListener stuck(ip);
        QVERIFY(stuck.stuck());
        LogLines log;
        QObject context;
        auto finder = std::make_unique<lan::IpSearchWithFixedPort>(stuck.port(), kPrefix);
        int told = 0;
        finder->searchCompleted.add([&](const std::vector<std::string>&) { ++told; });
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        QVERIFY(finder->SearchIPAsync(postTo(&context)));
        QTRY_VERIFY(log.count("IP wait") >= 1);
        QTRY_VERIFY(log.startingWith("search wait ") >= 2);
        QVERIFY(ticks >= 5); // the loop kept turning all along
        QVERIFY(finder->searching());
        finder->Cancel();
        QTRY_VERIFY(!finder->searching());
        QTest::qWait(100);
        QCOMPARE(told, 0);
        QCOMPARE(log.count("search cancelled"), 1L);
        // Gone while searching: the destructor ends the worker, and nothing arrives afterwards.
        QVERIFY(finder->SearchIPAsync(postTo(&context)));
        finder.reset();
        QTest::qWait(100);
        QCOMPARE(told, 0);
    }

    void cancelEndsSearchWaitingOnSilentHost() {
        const std::string ip = randomLoopback();
        StuckListener stuck(ip);
        QVERIFY(stuck.stuck());
        lan::IpSearchWithFixedPort finder(stuck.port(), kPrefix);
        std::atomic<int> told{0};
        finder.searchCompleted.add([&](const std::vector<std::string>&) { ++told; });
        auto running = std::async(std::launch::async, [&] { return finder.SearchIP(); });
        // Everything but the stuck probe finishes at once; the search keeps waiting for it.
        QTRY_COMPARE(finder.IP_Off().size(), size_t(511));
        QCOMPARE(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        QElapsedTimer timer;
        timer.start();
        finder.Cancel();
        QCOMPARE(running.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        QVERIFY(running.get().empty());
        QCOMPARE(told.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLanSearch)
#include "tst_lan_search.moc"

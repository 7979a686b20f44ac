#include "LanTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace lantest;

namespace {

// A client written with Python's socket module: the two connections in the client's order,
// one Chinese message, then it reads until it has seen our marker and our reply.
const char* kPeer = R"(
import socket, sys
host, port = sys.argv[1], int(sys.argv[2])
out = socket.create_connection((host, port + 1), timeout=10)
inp = socket.create_connection((host, port), timeout=10)
out.sendall("你好".encode("utf-8"))
got = b""
while b"!#@Alive!#@" not in got or b"pong" not in got:
    data = inp.recv(2048)
    if not data:
        break
    got += data
sys.stdout.buffer.write(got)
)";

} // namespace

class TestLanWire : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { lan::setLogSink({}); }

    void talksToPythonClient() {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty()) QSKIP("python3 not found");
        const std::string ip = randomLoopback();
        int port = 0;
        auto server = startServer(ip, kFast, port);
        QVERIFY(server);
        Recorder got;
        server->Receive.add(got.handler());
        server->Receive.add([&](const std::string& text, int) {
            if (text == "你好") server->Send("pong"); // answering from the receive thread
        });

        QProcess peer;
        peer.start(python, {"-c", kPeer, QString::fromStdString(ip), QString::number(port)});
        QVERIFY(peer.waitForFinished(20000));
        QCOMPARE(peer.exitCode(), 0);
        const QByteArray heard = peer.readAllStandardOutput();
        QVERIFY2(heard.contains("!#@Alive!#@"), heard.constData());
        QVERIFY2(heard.contains("pong"), heard.constData());

        QCOMPARE(got.count(), 1);
        QCOMPARE(got.all()[0].text, std::string("你好"));
        QCOMPARE(got.all()[0].length, 6);
        // The peer has gone: the server notices and is free again.
        QTRY_VERIFY(!server->IsConnected());
    }
};

QTEST_GUILESS_MAIN(TestLanWire)
#include "tst_lan_wire.moc"

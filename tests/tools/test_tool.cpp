// schoolgems-tool as support staff use it: a separate process, stdin in, stdout out.

#include "PeerTools.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run {
    int code = -1;
    QByteArray out, err;
};

Run tool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(SG_TOOL), args);
    Run r;
    if (!p.waitForStarted()) return r;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
// The same with stdin from a file, where every read but the last fills the tool's whole chunk,
// so the chunk edges fall at exact input offsets instead of wherever the pipe cuts.
Run toolFromFile(const QStringList& args, const QByteArray& input) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("in")));
    if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) return {};
    f.close();
    QProcess p;
    p.setStandardInputFile(f.fileName());
    p.start(QStringLiteral(SG_TOOL), args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(30000)) return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
} // namespace

class ToolTest : public QObject {
    Q_OBJECT
    QByteArray keyHex, ivHex;
    QString openssl;

  private slots:
    void initTestCase() {
        QFile f(QStringLiteral(SG_DEPLOYMENT_FILE));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        keyHex = QCryptographicHash::hash(o.value("payload_passphrase").toString().toUtf8(), QCryptographicHash::Sha256)
                     .toHex();
        ivHex = o.value("payload_iv").toString().toLatin1();
        openssl = QStandardPaths::findExecutable("openssl");
        QVERIFY(!openssl.isEmpty());
    }

    void sealUnsealRoundTrip_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("json") << QByteArray("{\"user_id\":\"17\"}");
        QTest::newRow("chinese with newline") << QString::fromUtf8("健康\n學業\n").toUtf8();
        QTest::newRow("empty") << QByteArray();
    }
    void sealUnsealRoundTrip() {
        QFETCH(QByteArray, plain);
        const Run sealed = tool({"seal"}, plain);
        QCOMPARE(sealed.code, 0);
        const Run back = tool({"unseal"}, sealed.out);
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, plain);
    }

    // The Qt-free front seals with the compiled-in settings; the full tool reads the same file.
    void frontMatchesFullTool() {
        const QByteArray plain = QString::fromUtf8("{\"name\":\"陳\"}").toUtf8();
        const Run front = tool({"seal"}, plain);
        const Run full = tool({"--config", QStringLiteral(SG_DEPLOYMENT_FILE), "seal"}, plain);
        QCOMPARE(front.code, 0);
        QCOMPARE(full.code, 0);
        QCOMPARE(front.out, full.out);
        QCOMPARE(tool({"--config", QStringLiteral(SG_DEPLOYMENT_FILE), "unseal"}, front.out).out, plain);
        QCOMPARE(tool({}).code, 2); // no command
        // Both spellings of the option reach the full tool's form alike.
        const Run spaced = tool({"--config", QStringLiteral(SG_DEPLOYMENT_FILE), "form", "--json", "user_id=17"});
        QCOMPARE(spaced.code, 0);
        QCOMPARE(tool({"--config=" SG_DEPLOYMENT_FILE, "form", "--json", "user_id=17"}).out, spaced.out);
    }

    void unsealBadInput_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("plain json") << QByteArray("{\"success\":false}");
        QTest::newRow("short block") << QByteArray("AAAA");
        QTest::newRow("bad padding") << QByteArray(32, '\x02').toBase64();
    }
    void unsealBadInput() {
        QFETCH(QByteArray, input);
        const Run r = tool({"unseal"}, input);
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
    }

    // The tool reads and writes in 256 KiB chunks and encodes in 3072-byte pieces: sizes on
    // either side of both, checked against the openssl command in both directions. 196591,
    // 196607 and 196608 bytes seal to Base64 just under, exactly at and just over one chunk.
    void chunkBoundaries_data() {
        QTest::addColumn<int>("size");
        for (int n : {1, 3071, 3072, 3073, 6144, 196591, 196607, 196608, 262143, 262144, 262145, 262160, 524289})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void chunkBoundaries() {
        QFETCH(int, size);
        QByteArray plain(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            plain[i] = char((i * 131 + i / 7) & 0xff); // all byte values, not UTF-8
        const Run sealed = tool({"seal"}, plain);
        QCOMPARE(sealed.code, 0);
        const PeerResult theirs = runPeer(openssl, opensslArgs(false, keyHex, ivHex, true), plain);
        QCOMPARE(theirs.exitCode, 0);
        QCOMPARE(sealed.out, theirs.out.trimmed() + '\n');
        QCOMPARE(tool({"unseal"}, sealed.out).out, plain);
        // openssl's 64-column lines, and ours broken at uneven places with every kind of white space.
        const PeerResult wrapped = runPeer(openssl, opensslArgs(false, keyHex, ivHex, false), plain);
        QCOMPARE(tool({"unseal"}, wrapped.out).out, plain);
        QByteArray broken;
        const char* ws[] = {"\n", "\r\n", " ", "\t", "\n\n"};
        for (qsizetype i = 0, k = 0; i < sealed.out.size(); ++k) {
            const qsizetype step = 1 + (k * 37) % 4099;
            broken += sealed.out.mid(i, step) + ws[k % 5];
            i += step;
        }
        QCOMPARE(tool({"unseal"}, broken).out, plain);
        // Whole chunks from a file; the white space moved by one so its place in a chunk differs.
        QCOMPARE(toolFromFile({"seal"}, plain).out, sealed.out);
        QCOMPARE(toolFromFile({"unseal"}, sealed.out).out, plain);
        QCOMPARE(toolFromFile({"unseal"}, broken).out, plain);
        QCOMPARE(toolFromFile({"unseal"}, " " + broken).out, plain);
    }

    void unsealRefusesLateBadCharacter() {
        // A fault past the first chunk is still an error, not a silent success.
        const QByteArray plain(600 * 1024, 'p');
        QByteArray sealed = tool({"seal"}, plain).out;
        sealed[sealed.size() - 10] = '*';
        const Run r = tool({"unseal"}, sealed);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("not Base64"));
    }

    void formMatchesApp() {
        const Run json = tool({"form", "--json", "user_id=17", "school_id=abc", "--int", "page=0"});
        QCOMPARE(json.code, 0);
        QCOMPARE(json.out, QByteArray("{\"page\":0,\"user_id\":\"17\",\"school_id\":\"abc\"}\n"));
        const Run body = tool({"form", "user_id=17", "school_id=abc", "--int", "page=0"});
        QVERIFY(body.out.startsWith("msg="));
        // The body's cipher text, form-decoded, unseals to the same JSON.
        const QByteArray cipher = QByteArray::fromPercentEncoding(body.out.trimmed().mid(4));
        QCOMPARE(tool({"unseal"}, cipher).out + '\n', json.out);
    }

    void configIsHonouredAndSecretsStayHidden() {
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QFile good(QStringLiteral(SG_DEPLOYMENT_FILE));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(good.readAll()).object();
        o.insert("payload_passphrase", QString::fromUtf8("geheim-ß-99"));
        f.write(QJsonDocument(o).toJson());
        f.close();
        const Run r = tool({"--config", f.fileName(), "seal"}, "x");
        QVERIFY(r.code != 0);
        QVERIFY(r.err.contains("payload_passphrase"));
        QVERIFY(!r.err.contains("geheim"));

        // A different passphrase gives a different cipher: the file really is used.
        o.insert("payload_passphrase", QStringLiteral("another-one"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
        f.close();
        const Run other = tool({"--config", f.fileName(), "seal"}, "x");
        QCOMPARE(other.code, 0);
        QVERIFY(other.out != tool({"seal"}, "x").out);
        QCOMPARE(tool({"--config", f.fileName(), "unseal"}, other.out).out, QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(ToolTest)
#include "test_tool.moc"

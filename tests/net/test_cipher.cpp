// The payload cipher against the openssl command, in both directions.

#include "CatEncrypt.h"
#include "DeploymentSettings.h"
#include "PeerTools.h"

#include <QTest>

class CipherTest : public QObject {
    Q_OBJECT
    QByteArray keyHex;
    QByteArray ivHex;
    QString openssl;

  private slots:
    void initTestCase() {
        Deployment::install(Deployment::compiledIn());
        const auto& d = Deployment::current();
        keyHex = CatEncrypt::deriveKey(d.payload_passphrase).toHex();
        ivHex = d.payload_iv.toHex();
        openssl = QStandardPaths::findExecutable("openssl");
        QVERIFY2(!openssl.isEmpty(), "the openssl command is needed");
    }

    void agreesWithOpenssl_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("base64Length"); // -1: not checked
        QTest::newRow("empty") << QByteArray() << 24;
        QTest::newRow("16 bytes") << QByteArray("0123456789abcdef") << 44;
        QTest::newRow("chinese") << QString::fromUtf8("責任 禮儀 學業 活動 健康").toUtf8() << -1;
        QTest::newRow("json") << QByteArray("{\"user_name\":\"student01\",\"user_password\":\"a\\\"b\"}") << -1;
        QByteArray big(1024 * 1024, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char('a' + i % 26);
        QTest::newRow("1 MB") << big << -1;
    }

    void agreesWithOpenssl() {
        QFETCH(QByteArray, plain);
        QFETCH(int, base64Length);
        const QString ours = CatEncrypt::cat_encrypt(QString::fromUtf8(plain));
        const PeerResult theirs = runPeer(openssl, opensslArgs(false, keyHex, ivHex, true), plain);
        QCOMPARE(theirs.exitCode, 0);
        QCOMPARE(ours.toLatin1(), theirs.out.trimmed());
        if (base64Length >= 0) QCOMPARE(ours.size(), base64Length);

        // And back: openssl decrypts ours, we decrypt openssl's multi-line output.
        const PeerResult back = runPeer(openssl, opensslArgs(true, keyHex, ivHex, true), ours.toLatin1());
        QCOMPARE(back.exitCode, 0);
        QCOMPARE(back.out, plain);
        const PeerResult wrapped = runPeer(openssl, opensslArgs(false, keyHex, ivHex, false), plain);
        QCOMPARE(CatEncrypt::cat_decrypt(QString::fromLatin1(wrapped.out)).toUtf8(), plain);
    }

    void sameTextSameCipher() {
        QCOMPARE(CatEncrypt::cat_encrypt("abc"), CatEncrypt::cat_encrypt("abc"));
        QVERIFY(CatEncrypt::cat_encrypt("abc") != CatEncrypt::cat_encrypt("abd"));
    }

    void whiteSpaceInsideBase64() {
        const QString c = CatEncrypt::cat_encrypt(QStringLiteral("spaces and breaks"));
        QString spaced = c;
        spaced.insert(10, QStringLiteral(" \r\n\t "));
        QCOMPARE(CatEncrypt::cat_decrypt(spaced), QStringLiteral("spaces and breaks"));
    }

    // The streams give the same text whichever way the input is cut into pieces.
    void streamsSplitAnywhere_data() {
        QTest::addColumn<int>("size");
        for (int n : {0, 15, 16, 3071, 3072, 3073, 9000})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void streamsSplitAnywhere() {
        QFETCH(int, size);
        const auto& d = Deployment::current();
        const QByteArray key = CatEncrypt::deriveKey(d.payload_passphrase);
        QByteArray plain(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            plain[i] = char(i * 7 + 3);
        const QByteArray whole = CatEncrypt::encryptBytes(plain, key, d.payload_iv);
        QCOMPARE(qsizetype(SealStream::sealedSize(std::size_t(size))), whole.size());
        QCOMPARE(whole, runPeer(openssl, opensslArgs(false, keyHex, ivHex, true), plain).out.trimmed());
        // Cut points near the start, near the end and around the 4096-character piece.
        QList<qsizetype> cuts;
        for (qsizetype c = 0; c <= whole.size(); ++c)
            if (c < 70 || whole.size() - c < 70 || qAbs(c - 4096) < 6) cuts.append(c);
        for (qsizetype cut : cuts) {
            QByteArray out;
            auto put = [&out](const char* p, std::size_t n) { out.append(p, qsizetype(n)); };
            UnsealStream u(key, d.payload_iv);
            u.update(whole.constData(), std::size_t(cut), CipherSink::of(put));
            u.update("\r\n", 2, CipherSink::of(put));
            u.update(whole.constData() + cut, std::size_t(whole.size() - cut), CipherSink::of(put));
            u.finish(CipherSink::of(put));
            QCOMPARE(out, plain);

            QByteArray sealed;
            auto keep = [&sealed](const char* p, std::size_t n) { sealed.append(p, qsizetype(n)); };
            SealStream s(key, d.payload_iv);
            const qsizetype at = qMin(cut, plain.size());
            s.update(plain.constData(), std::size_t(at), CipherSink::of(keep));
            s.update(plain.constData() + at, std::size_t(plain.size() - at), CipherSink::of(keep));
            s.finish(CipherSink::of(keep));
            QCOMPARE(sealed, whole);
        }
    }

    void decryptErrors_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("plain json") << R"({"success":true,"result":{}})";
        QTest::newRow("html error page") << "<html><body>502 Bad Gateway</body></html>";
        QTest::newRow("empty") << "";
        QTest::newRow("not whole blocks") << QString::fromLatin1(QByteArray(20, 'x').toBase64());
        QTest::newRow("bad padding") << QString::fromLatin1(QByteArray(32, '\x01').toBase64());
        QTest::newRow("non-ascii") << QString::fromUtf8("ü") + CatEncrypt::cat_encrypt("x");
        QTest::newRow("truncated") << CatEncrypt::cat_encrypt(QString(40, 'q')).left(30);
        const QString ok = CatEncrypt::cat_encrypt(QStringLiteral("padded")); // ends in "=="
        QTest::newRow("text after padding") << ok + QStringLiteral("AAAA");
        QTest::newRow("padding inside") << ok.left(8) + QStringLiteral("=") + ok.mid(9);
        QTest::newRow("padding missing") << ok.left(ok.size() - 2);
        QTest::newRow("three pads") << ok.left(ok.size() - 3) + QStringLiteral("===");
        QTest::newRow("url alphabet")
            << QString(ok).replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_')) +
                   QStringLiteral("-");
        QTest::newRow("nul inside") << ok.left(4) + QChar(0) + ok.mid(4);
        QTest::newRow("non-ascii inside") << ok.left(4) + QChar(0x0141) + ok.mid(4);
        QTest::newRow("only white space") << QStringLiteral(" \r\n\t");
    }

    void decryptErrors() {
        QFETCH(QString, input);
        QVERIFY_THROWS_EXCEPTION(CipherError, CatEncrypt::cat_decrypt(input));
        QVERIFY(!CatEncrypt::try_decrypt(input).has_value());
    }
};

QTEST_GUILESS_MAIN(CipherTest)
#include "test_cipher.moc"

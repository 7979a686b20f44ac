// Sealed and plain form bodies, read back by an independent decoder.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "DeploymentSettings.h"
#include "PeerTools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <functional>

using FormFill = std::function<void(CatForm&)>;
Q_DECLARE_METATYPE(FormFill)

class FormTest : public QObject {
    Q_OBJECT
    QString python;

    // What the independent decoder made of the body: {"length": n, "pairs": [...]}.
    QJsonObject decode(const QByteArray& body) {
        const auto& d = Deployment::current();
        const PeerResult r = runPeer(python,
                                     {QStringLiteral(SG_SOURCE_DIR "/decode_form.py"),
                                      QString::fromLatin1(CatEncrypt::deriveKey(d.payload_passphrase).toHex()),
                                      QString::fromLatin1(d.payload_iv.toHex())},
                                     body);
        if (r.exitCode != 0) qWarning() << r.err;
        return QJsonDocument::fromJson(r.out).object();
    }

  private slots:
    void initTestCase() {
        Deployment::install(Deployment::compiledIn());
        python = QStandardPaths::findExecutable("python3");
        QVERIFY2(!python.isEmpty(), "python3 is needed");
    }

    void sealed_data() {
        QTest::addColumn<FormFill>("fill");
        QTest::addColumn<QByteArray>("pairs"); // the decoder's view, as JSON
        QTest::addColumn<int>("length");       // -1: not checked
        QTest::newRow("worked example: ints first") << FormFill([](CatForm& f) {
            f.AddField("user_id", "17");
            f.AddField("school_id", "abc");
            f.AddField("page", 0);
        }) << QByteArray(R"([["page",0],["user_id","17"],["school_id","abc"]])")
                                                    << 43;
        QTest::newRow("quote in a plan") << FormFill([](CatForm& f) {
            f.AddField("plan", QStringLiteral("say \"hi\" \\ back"));
        }) << QByteArray("[[\"plan\",\"say \\\"hi\\\" \\\\ back\"]]")
                                         << -1;
        QTest::newRow("control characters")
            << FormFill([](CatForm& f) { f.AddField("text", QStringLiteral("a\tb\nc\rd\be\ff") + QChar(0x01)); })
            << QByteArray("[[\"text\",\"a\\tb\\nc\\rd\\be\\ff\\u0001\"]]") << -1;
        QTest::newRow("chinese and plus signs")
            << FormFill([](CatForm& f) { f.AddField("name", QString::fromUtf8("陳大文 a+b=c&d")); })
            << QByteArray(R"([["name","陳大文 a+b=c&d"]])") << -1;
        QTest::newRow("arrays after members") << FormFill([](CatForm& f) {
            f.AddField("ids[]", 1);
            f.AddField("tags[]", "a");
            f.AddField("school_id", "s1");
            f.AddField("ids[]", 2);
            f.AddField("tags[]", "b");
        }) << QByteArray(R"([["school_id","s1"],["ids",[1,2]],["tags",["a","b"]]])")
                                              << -1;
        QTest::newRow("same name twice") << FormFill([](CatForm& f) {
            f.AddField("gem", 1);
            f.AddField("gem", -2);
        }) << QByteArray(R"([["gem",1],["gem",-2]])")
                                         << -1;
        QTest::newRow("null text and json") << FormFill([](CatForm& f) {
            f.AddField("empty", QString());
            f.AddField("node", JsonNode(QJsonObject{{"k", "v"}}));
        }) << QByteArray(R"([["empty",""],["node",[["k","v"]]]])")
                                            << -1;
    }

    void sealed() {
        QFETCH(FormFill, fill);
        QFETCH(QByteArray, pairs);
        QFETCH(int, length);
        CatForm f(QStringLiteral("msg"));
        fill(f);
        const FormBody first = f.form(true);
        QCOMPARE(first.contentType, QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(f.form(true).body, first.body); // packing leaves the builder unchanged
        const QJsonObject seen = decode(first.body);
        QCOMPARE(QJsonDocument(seen.value("pairs").toArray()).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(pairs).toJson(QJsonDocument::Compact));
        if (length >= 0) QCOMPARE(seen.value("length").toInt(), length);
    }

    void shortNamesRefused() {
        CatForm f(QStringLiteral("msg"));
        QVERIFY(!f.AddField("a", "x"));
        QVERIFY(!f.AddField("", 1));
        QVERIFY(f.AddField("ab", "x"));
        QCOMPARE(f.stringData.size(), 1);
        QVERIFY(f.intData.isEmpty());
    }

    void plainForm() {
        CatForm f(QStringLiteral("msg"));
        f.AddField("name", QString::fromUtf8("陳 & co"));
        f.AddField("page", 3);
        const FormBody b = f.form(false);
        QCOMPARE(b.contentType, QByteArray("application/x-www-form-urlencoded"));
        const QUrlQuery q(QString::fromLatin1(b.body).replace('+', ' '));
        QCOMPARE(q.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"page", "3"}, {"name", QString::fromUtf8("陳 & co")}}));
    }

    void plainFormWithFile() {
        CatForm f(QStringLiteral("msg"));
        f.AddBinaryData("raw", QByteArray("\x00\x01", 2));
        f.AddBinaryData("photo", "PNG", "a.png", "image/png");
        const FormBody b = f.form(false);
        QVERIFY(b.contentType.startsWith("multipart/form-data; boundary="));
        QVERIFY(b.body.contains("name=\"raw\"\r\n")); // "null" file name: none sent
        QVERIFY(!b.body.contains("filename=\"null\""));
        QVERIFY(b.body.contains("name=\"photo\"; filename=\"a.png\"\r\nContent-Type: image/png"));
    }
};

QTEST_GUILESS_MAIN(FormTest)
#include "test_form.moc"

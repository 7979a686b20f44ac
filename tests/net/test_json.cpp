// The lenient JSON reader every answer handler relies on.

#include "JsonNode.h"

#include <QTest>

class JsonTest : public QObject {
    Q_OBJECT
  private slots:
    void missingMembers() {
        const auto n = JsonNode::parse(QByteArray(R"({"result":{"name":{"en":"Amy"}},"list":[1]})"));
        QVERIFY(n.has_value());
        const JsonNode gone = (*n)["result"]["nothing"]["deeper"];
        QVERIFY(gone.isMissing());
        QVERIFY(gone.asText().isNull());
        QCOMPARE(gone.asBool(), false);
        QCOMPARE(gone.asInt(), 0);
        QCOMPARE((*n)["list"][5].asInt(), 0);
        QCOMPARE((*n)["list"]["x"].asText(), QString());
        QCOMPARE((*n)["result"]["name"]["en"].asText(), QStringLiteral("Amy"));
        QCOMPARE((*n)["result"][0].isMissing(), true);
    }

    void asText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QByteArray(R"({"v":5})") << "5";
        QTest::newRow("fraction") << QByteArray(R"({"v":2.5})") << "2.5";
        QTest::newRow("float noise") << QByteArray(R"({"v":0.1})") << "0.1";
        QTest::newRow("negative") << QByteArray(R"({"v":-3})") << "-3";
        QTest::newRow("5.0") << QByteArray(R"({"v":5.0})") << "5";
        QTest::newRow("string") << QByteArray(R"({"v":"12"})") << "12";
        QTest::newRow("bool") << QByteArray(R"({"v":true})") << "true";
        QTest::newRow("object") << QByteArray(R"({"v":{"a":[1,"x"]}})") << R"({"a":[1,"x"]})";
    }

    void asText() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE((*JsonNode::parse(json))["v"].asText(), text);
    }

    void asCount_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("count"); // "<null>" for a null QString
        QTest::newRow("integer") << QByteArray(R"({"v":12})") << "12";
        QTest::newRow("5.0") << QByteArray(R"({"v":5.0})") << "5";
        QTest::newRow("negative") << QByteArray(R"({"v":-3})") << "-3";
        QTest::newRow("digits as text") << QByteArray(R"({"v":" 42 "})") << "42";
        QTest::newRow("2^53") << QByteArray(R"({"v":9007199254740992})") << "9007199254740992";
        QTest::newRow("beyond 2^53") << QByteArray(R"({"v":1e16})") << "-";
        QTest::newRow("1e+308") << QByteArray(R"({"v":1e+308})") << "-";
        QTest::newRow("fraction") << QByteArray(R"({"v":2.5})") << "-";
        QTest::newRow("object") << QByteArray(R"({"v":{"x":1}})") << "-";
        QTest::newRow("array") << QByteArray(R"({"v":[1]})") << "-";
        QTest::newRow("word") << QByteArray(R"({"v":"many"})") << "-";
        QTest::newRow("fraction as text") << QByteArray(R"({"v":"2.5"})") << "-";
        QTest::newRow("bool") << QByteArray(R"({"v":true})") << "-";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << "<null>";
        QTest::newRow("missing") << QByteArray(R"({})") << "<null>";
    }
    void asCount() {
        QFETCH(QByteArray, json);
        QFETCH(QString, count);
        const QString got = (*JsonNode::parse(json))["v"].asCount();
        QCOMPARE(got.isNull() ? QStringLiteral("<null>") : got, count);
    }

    void nullReadsAsNullText() {
        const auto n = JsonNode::parse(QByteArray(R"({"v":null})"));
        QVERIFY((*n)["v"].asText().isNull());
        QVERIFY((*n)["v"].isNull());
        QVERIFY(!(*n)["v"].isMissing());
    }

    void numbersFromText() {
        const auto n = JsonNode::parse(QByteArray(R"({"a":"7","b":"x","c":3.9,"d":"true","e":1e40})"));
        QCOMPARE((*n)["a"].asInt(), 7);
        QCOMPARE((*n)["b"].asInt(), 0);
        QCOMPARE((*n)["c"].asInt(), 3);
        QCOMPARE((*n)["d"].asBool(), false); // only JSON true is true
        QCOMPARE((*n)["e"].asInt(), 2147483647);
    }

    void resultPresent_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::newRow("object") << QByteArray(R"({"success":true,"result":{}})") << true;
        QTest::newRow("array") << QByteArray(R"({"success":true,"result":[]})") << true;
        QTest::newRow("zero") << QByteArray(R"({"success":true,"result":0})") << true;
        QTest::newRow("missing") << QByteArray(R"({"success":true})") << false;
        QTest::newRow("null") << QByteArray(R"({"success":true,"result":null})") << false;
        QTest::newRow("empty text") << QByteArray(R"({"success":true,"result":""})") << false;
        QTest::newRow("space text") << QByteArray(R"({"success":true,"result":" "})") << true;
    }

    void resultPresent() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QCOMPARE(::resultPresent(*JsonNode::parse(json)), present);
    }

    void compactText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("compact");
        QTest::newRow("string keeps quotes") << QByteArray("{\"v\":\"a\\\"b\"}") << "\"a\\\"b\"";
        QTest::newRow("number") << QByteArray(R"({"v":2.5})") << "2.5";
        QTest::newRow("nested") << QByteArray(R"({"v": { "x" : [ 1 , 2 ] }})") << R"({"x":[1,2]})";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << "null";
        QTest::newRow("missing") << QByteArray(R"({})") << "null";
    }

    void compactText() {
        QFETCH(QByteArray, json);
        QFETCH(QString, compact);
        QCOMPARE((*JsonNode::parse(json))["v"].toJson(), compact);
    }

    void notJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html") << QByteArray("<html>oops</html>");
        QTest::newRow("truncated") << QByteArray(R"({"success":tr)");
        QTest::newRow("cipher") << QByteArray("GOPyBfPtH/nM2AiquR1tMw==");
        QTest::newRow("empty") << QByteArray();
    }

    void notJson() {
        QFETCH(QByteArray, text);
        QVERIFY(!JsonNode::parse(text).has_value());
    }

    void envelopeMustBeObject() {
        QVERIFY(JsonNode::parse(QByteArray("[1,2]")).has_value());
        QVERIFY(!JsonNode::parseObject(QStringLiteral("[1,2]")).has_value());
        QVERIFY(JsonNode::parseObject(QStringLiteral("{}")).has_value());
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "test_json.moc"

// The shared answer check: which answers count as a success, and what a shortfall says.

#include "Language.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"

#include <QtTest>

#include <map>

namespace {
// The rule sets of the screens, by kind: each column of the table names one.
const std::map<QString, Expect>& rules() {
    static const std::map<QString, Expect> r{
        {"purchase",
         Expect{.refused = {.reasons = {{kReasonPriceChanged, "Shop_msg07"}}, .field = "reason_en", .key = "msg03"}}},
        {"list", Expect{.refused = {.reasons = {{kReasonNoData, "msg02"}}, .key = "msg03"}, .empty = {.key = "msg02"}}},
        {"records", Expect{.result = ResultNeed::Array,
                           .refused = {.reasons = {{kReasonNoData, "msg04"}}, .key = "msg03"},
                           .empty = {.key = "msg04"}}},
        {"password", Expect{.refused = {.reasons = {{"false", ""}}, .field = "reason"},
                            .empty = {.field = "reason", .key = "msg03"}}},
        {"login", Expect{.refused = {.field = "reason", .text = "Please contact the administrator"}}},
        {"success only", Expect{.result = ResultNeed::None}},
    };
    return r;
}
} // namespace

class TestAnswer : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        RA0_Language::open();
        App_Info::Language_code = QStringLiteral("En");
    }

    void check_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("message"); // a null string: nothing is shown

        const int good = int(Verdict::Good), refused = int(Verdict::Refused), empty = int(Verdict::Empty);
        const QString later = "Please try again later";
        const QString none = "No related records";
        const QString noReward = "No related reward record";
        const QString price = "The price of this product has changed. Please check its new price and try again.";
        const QString nothing;

        QTest::newRow("purchase: success with a result")
            << "purchase"
            << R"({"success":true,"result":{"message":"ok"}})" << good << nothing;
        QTest::newRow("purchase: success as the word true") << "purchase"
                                                            << R"({"success":"TRUE","result":1})" << good << nothing;
        QTest::newRow("purchase: price changed wins over reason_en")
            << "purchase"
            << QString(R"({"success":false,"reason":"%1","reason_en":"Changed"})").arg(kReasonPriceChanged) << refused
            << price;
        QTest::newRow("purchase: the server's words")
            << "purchase"
            << R"({"success":false,"reason_en":"Sold out"})" << refused << "Sold out";
        QTest::newRow("purchase: empty words") << "purchase"
                                               << R"({"success":false,"reason_en":""})" << refused << later;
        QTest::newRow("purchase: words that are no text")
            << "purchase"
            << R"({"success":false,"reason_en":{"a":1}})" << refused << later;
        QTest::newRow("purchase: no success at all") << "purchase"
                                                     << R"({"result":{"message":"ok"}})" << refused << later;
        QTest::newRow("purchase: success, result empty text") << "purchase"
                                                              << R"({"success":true,"result":""})" << empty << nothing;
        QTest::newRow("purchase: success, result null") << "purchase"
                                                        << R"({"success":true,"result":null})" << empty << nothing;

        QTest::newRow("list: no data") << "list"
                                       << R"({"success":false,"reason":"No Data Available"})" << refused << none;
        QTest::newRow("list: reason in other case")
            << "list"
            << R"({"success":false,"reason":"no data available"})" << refused << later;
        QTest::newRow("list: success without result") << "list"
                                                      << R"({"success":true})" << empty << none;
        QTest::newRow("list: an empty object is a result") << "list"
                                                           << R"({"success":true,"result":{}})" << good << nothing;

        QTest::newRow("records: an object where an array is due")
            << "records"
            << R"({"success":true,"result":{"a":1}})" << empty << noReward;
        QTest::newRow("records: an empty array") << "records"
                                                 << R"({"success":true,"result":[]})" << good << nothing;
        QTest::newRow("records: no data") << "records"
                                          << R"({"success":0,"reason":"No Data Available"})" << refused << noReward;

        QTest::newRow("password: the word false") << "password"
                                                  << R"({"success":false,"reason":"false"})" << refused << nothing;
        QTest::newRow("password: the value false") << "password"
                                                   << R"({"success":false,"reason":false})" << refused << nothing;
        QTest::newRow("password: no reason") << "password"
                                             << R"({"success":false})" << refused << nothing;
        QTest::newRow("password: a reason")
            << "password"
            << R"({"success":false,"reason":"Wrong password"})" << refused << "Wrong password";
        QTest::newRow("password: success without result says false")
            << "password"
            << R"({"success":true,"reason":"false"})" << empty << "false";
        QTest::newRow("password: success without result or reason")
            << "password"
            << R"({"success":true,"reason":7})" << empty << later;

        QTest::newRow("login: a reason that is an object")
            << "login"
            << R"({"success":false,"reason":{}})" << refused << "Please contact the administrator";
        QTest::newRow("login: a reason") << "login"
                                         << R"({"success":false,"reason":"Locked"})" << refused << "Locked";

        QTest::newRow("success only: no result needed") << "success only"
                                                        << R"({"success":true})" << good << nothing;
        QTest::newRow("success only: refused says nothing") << "success only"
                                                            << R"({"success":false,"msg":"x"})" << refused << nothing;
    }
    void check() {
        QFETCH(QString, rule);
        QFETCH(QString, answer);
        QFETCH(int, verdict);
        QFETCH(QString, message);
        const std::optional<JsonNode> envelope = JsonNode::parseObject(answer);
        QVERIFY(envelope);
        const AnswerCheck c = checkAnswer(*envelope, rules().at(rule));
        QCOMPARE(int(c.verdict), verdict);
        QCOMPARE(c.message, message);
        QCOMPARE(c.message.isNull(), message.isNull());

        // The same check for an answer that came another way: the message goes where it is told.
        QStringList shown;
        const bool ok = acceptAnswer(*envelope, rules().at(rule), [&](const QString& t) { shown << t; });
        QCOMPARE(ok, verdict == int(Verdict::Good));
        QCOMPARE(shown, message.isNull() ? QStringList() : QStringList{message});
    }

    void answerText_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << R"({"v":"Hello"})"
                              << "Hello";
        QTest::newRow("number") << R"({"v":3})" << QString();
        QTest::newRow("missing") << R"({})" << QString();
        QTest::newRow("array") << R"({"v":["a"]})" << QString();
    }
    void answerText() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        const QString got = ::answerText((*JsonNode::parseObject(json))["v"]);
        QCOMPARE(got, text);
        QCOMPARE(got.isNull(), text.isNull());
    }
};

QTEST_GUILESS_MAIN(TestAnswer)
#include "test_answer.moc"

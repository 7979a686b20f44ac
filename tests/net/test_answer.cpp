// The shared answer check: which answers count as a success, and how a rule puts a shortfall
// into words. The rules here are made up to reach each branch; what each screen's own rules
// show is tested through the real screens (the hostile answer table and the screens' tests).

#include "Language.h"
#include "Records.h"
#include "Routine.h"

#include <QtTest>

#include <map>

namespace {
const std::map<QString, Expect>& rules() {
    static const std::map<QString, Expect> r{
        // Every way of wording a refusal, in the order they are tried.
        {"all words", Expect{.refused = {.reasons = {{"Listed", "msg02"}, {"false", ""}},
                                         .field = "words",
                                         .key = "msg03",
                                         .text = "fixed words"}}},
        {"field, then text", Expect{.refused = {.field = "words", .text = "fixed words"}}},
        {"nothing to say", Expect{.result = ResultNeed::None}},
        {"result present", Expect{.refused = {.key = "msg03"}, .empty = {.key = "msg02"}}},
        {"result array", Expect{.result = ResultNeed::Array, .empty = {.field = "words", .key = "msg04"}}},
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
        const QString m02 = "No related records", m03 = "Please try again later", m04 = "No related reward record";
        const QString nothing;

        // Only JSON true is a success.
        const char* notTrue[] = {R"("true")", R"("TRUE")", "1", "-1", R"("1")", "false", "null", "{}", "[true]"};
        for (const char* v : notTrue)
            QTest::addRow("success %s is a refusal", v)
                << "nothing to say" << QString(R"({"success":%1,"result":{}})").arg(v) << refused << nothing;
        QTest::newRow("success missing is a refusal") << "nothing to say"
                                                      << R"({"result":{}})" << refused << nothing;
        QTest::newRow("success true") << "nothing to say"
                                      << R"({"success":true})" << good << nothing;

        // A refusal's words: a listed reason first, exactly as listed.
        QTest::newRow("listed reason") << "all words"
                                       << R"({"success":false,"reason":"Listed","words":"own"})" << refused << m02;
        QTest::newRow("listed reason with no key says nothing")
            << "all words"
            << R"({"success":false,"reason":"false","words":"own"})" << refused << nothing;
        QTest::newRow("a reason in another case is not listed")
            << "all words"
            << R"({"success":false,"reason":"listed"})" << refused << m03;
        QTest::newRow("a reason that is a boolean is compared as its text")
            << "all words"
            << R"({"success":false,"reason":false,"words":"own"})" << refused << nothing;
        // Then the field, read as text.
        QTest::newRow("field text") << "all words"
                                    << R"({"success":false,"words":"Sold out"})" << refused << "Sold out";
        QTest::newRow("field a number") << "all words"
                                        << R"({"success":false,"words":7})" << refused << "7";
        QTest::newRow("field an object") << "all words"
                                         << R"({"success":false,"words":{"a":1}})" << refused << R"({"a":1})";
        QTest::newRow("field false") << "all words"
                                     << R"({"success":false,"words":false})" << refused << "false";
        // Then the key, then the fixed words.
        QTest::newRow("field empty, key") << "all words"
                                          << R"({"success":false,"words":""})" << refused << m03;
        QTest::newRow("field null, key") << "all words"
                                         << R"({"success":false,"words":null})" << refused << m03;
        QTest::newRow("field missing, fixed words") << "field, then text"
                                                    << R"({"success":false})" << refused << "fixed words";
        QTest::newRow("no words at all") << "nothing to say"
                                         << R"({"success":false,"reason":"x"})" << refused << nothing;

        // What a success needs.
        QTest::newRow("present: an empty object") << "result present"
                                                  << R"({"success":true,"result":{}})" << good << nothing;
        QTest::newRow("present: zero") << "result present"
                                       << R"({"success":true,"result":0})" << good << nothing;
        QTest::newRow("present: missing") << "result present"
                                          << R"({"success":true})" << empty << m02;
        QTest::newRow("present: null") << "result present"
                                       << R"({"success":true,"result":null})" << empty << m02;
        QTest::newRow("present: empty text") << "result present"
                                             << R"({"success":true,"result":""})" << empty << m02;
        QTest::newRow("present: refused uses the refusal's rule")
            << "result present"
            << R"({"success":false,"result":{}})" << refused << m03;
        QTest::newRow("array: an empty array") << "result array"
                                               << R"({"success":true,"result":[]})" << good << nothing;
        QTest::newRow("array: an object") << "result array"
                                          << R"({"success":true,"result":{"a":1}})" << empty << m04;
        QTest::newRow("array: missing, the field's words")
            << "result array"
            << R"({"success":true,"words":"Nothing yet"})" << empty << "Nothing yet";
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
};

QTEST_GUILESS_MAIN(TestAnswer)
#include "test_answer.moc"

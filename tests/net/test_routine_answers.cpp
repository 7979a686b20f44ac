// The request routine's answers: the declared check on a good or refused answer, a sealed answer
// read, and answers it cannot read.

#include "test_routine_env.h"

class TestRoutineAnswers : public RoutineTestBase {
    Q_OBJECT
  private slots:
    void initTestCase() { startLanguage(); }
    void init() { startServer(); }
    void cleanup() { stopServer(); }
    void answerChecked_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ownPlace");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("good") << kAnswer << false << QStringList{"answer: Chan Tai Man", "good"};
        const QString soldOut = R"({"success":false,"reason_en":"Sold out"})";
        QTest::newRow("refused, in the dialog")
            << soldOut << false << QStringList{"answer: ", "dialog: Sold out", "refused 1"};
        QTest::newRow("refused, in its own place")
            << soldOut << true << QStringList{"answer: ", "panel: Sold out", "refused 1"};
        QTest::newRow("no result, nothing to say")
            << R"({"success":true,"result":""})" << false << QStringList{"answer: ", "refused 2"};
    }
    void answerChecked() {
        QFETCH(QString, answer);
        QFETCH(bool, ownPlace);
        QFETCH(QStringList, after);
        server->answerSealed(endpointPath(Endpoint::UserProfile), answer);
        RoutineSpec s = req(Endpoint::UserProfile);
        s.expect = Expect{.refused = {.field = "reason_en"}};
        s.onGood = [this](const JsonNode&) { ui.events << "good"; };
        s.onRefused = [this](const JsonNode&, const AnswerCheck& c) {
            ui.events << QStringLiteral("refused %1").arg(int(c.verdict));
        };
        if (ownPlace) s.showMessage = [this](const QString& t) { ui.events << "panel: " + t; };
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, s);
        QVERIFY(awaitTask(task));
        QCOMPARE(ui.events, QStringList({"open", "close 0.2", "closed"}) + after);
    }

    // An owner that goes while its answer is handled hears nothing more of the check.
    void answerCheckAfterOwnerGone() {
        server->answerSealed(endpointPath(Endpoint::UserProfile), R"({"success":false,"reason_en":"Sold out"})");
        RoutineSpec s = req(Endpoint::UserProfile);
        auto* owner = new QObject;
        s.onAnswer = [owner](const JsonNode&, const QString&) { delete owner; };
        s.expect = Expect{.refused = {.field = "reason_en"}};
        s.onRefused = [this](const JsonNode&, const AnswerCheck&) { ui.events << "refused"; };
        QCoro::Task<> task = runRoutine(owner, s);
        QVERIFY(awaitTask(task));
        QCOMPARE(ui.events, QStringList({"open", "close 0.2", "closed"}));
    }

    void sealedAnswer() {
        server->answerSealed(endpointPath(Endpoint::UserProfile), kAnswer);
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, req(Endpoint::UserProfile));
        QVERIFY(awaitTask(task));
        QCOMPARE(ui.events, QStringList({"open", "close 0.2", "closed", "answer: Chan Tai Man"}));
        const auto reqs = server->requests();
        QCOMPARE(reqs.size(), 1);
        QVERIFY(reqs[0].sealed);
        QCOMPARE(reqs[0].field("school_id"), user_info::school_id);
        QCOMPARE(reqs[0].field("user_id"), QStringLiteral("17"));
    }

    // A sealed endpoint answered in clear (an error page, say) changes nothing.
    void unreadableAnswers_data() {
        QTest::addColumn<bool>("sealed");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain JSON where sealed is due") << false << kAnswer;
        QTest::newRow("server error page") << false << "<html><body>Fatal error</body></html>";
        QTest::newRow("sealed, but an array") << true << "[1,2]";
        QTest::newRow("sealed, but not JSON") << true << "success";
    }
    void unreadableAnswers() {
        QFETCH(bool, sealed);
        QFETCH(QString, text);
        if (sealed)
            server->answerSealed(endpointPath(Endpoint::UserProfile), text);
        else
            server->answerPlain(endpointPath(Endpoint::UserProfile), text);
        QObject owner;
        QCoro::Task<> task = runRoutine(&owner, req(Endpoint::UserProfile));
        QVERIFY(awaitTask(task));
        QCOMPARE(ui.events, QStringList({"open", "close 0.2", "closed", "unreadable"}));
    }
};

QTEST_GUILESS_MAIN(TestRoutineAnswers)
#include "test_routine_answers.moc"

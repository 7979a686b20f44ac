// The grade and class filter on both ranking screens: the options it builds, the class form it
// sends, choices only recorded until a button sends them, the stale class answer and failures.

#include "test_ranking_env.h"

using namespace ranking_test;

namespace {
const QJsonObject kMe = person("4", "Chan Siu Ming", "4B", "12", "9");
const QString kGrades = grades({{"G1", "11"}, {"G2", "12"}});

struct Screen {
    QString name;
    QString path;
};
} // namespace
Q_DECLARE_METATYPE(Screen)

class TestRankingFilter : public QObject {
    Q_OBJECT

    // Opens `screen` with the grade answer and a ranking of three; true once both are in.
    bool open(Env& env, TestShell& t, const Screen& s, const QString& gradeAnswer = kGrades, int gradeStatus = 200) {
        if (gradeStatus == 200)
            env.server->answerPlain(kGradesPath, gradeAnswer);
        else
            env.server->answerStatus(kGradesPath, gradeStatus);
        env.server->answerSealed(s.path, ranking(kMe, students(3)));
        // The grade answer comes second, so what it shows in the panel stays there.
        env.server->delay(kGradesPath, 300);
        return t.open(s.name) && rankingsDone(t, 1) &&
               QTest::qWaitFor([&] { return script(t) && script(t)->gradeAnswers == 1; }, 10000) &&
               env.routineDone(kGradesPath);
    }
    // Chooses grade option `index` and waits for the `n`-th class answer.
    bool chooseGrade(TestShell& t, int index, int n) {
        return choose(t, QStringLiteral("Grades_Dropdown"), index) &&
               QTest::qWaitFor([&] { return script(t) && script(t)->classAnswers >= n; }, 10000);
    }
    static void screens() {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("gem ranking") << Screen{QStringLiteral("RA8_Ranking_A"), kGemPath};
        QTest::newRow("overall ranking") << Screen{QStringLiteral("RA9_Ranking_B"), kTotalPath};
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() {
        signIn(QStringLiteral("3"));
        App_Info::Language_code = QStringLiteral("En");
    }

    void choicesAreSentByTheNextButton_data() { screens(); }
    void choicesAreSentByTheNextButton() {
        QFETCH(Screen, screen);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(open(env, t, screen));
        QCOMPARE(options(t, "Grades_Dropdown"), (QStringList{"All", "G1", "G2"}));
        QCOMPARE(script(t)->grades_ids, (QStringList{"", "11", "12"}));
        QCOMPARE(options(t, "Class_Dropdown"), QStringList{"All"});

        env.server->answerPlain(kClassPath, classes({{"4A", "c4a"}, {"4B", "c4b"}}));
        QVERIFY(chooseGrade(t, 2, 1));
        QCOMPARE(script(t)->grades_num, QStringLiteral("12"));
        const RecordedRequest form = env.server->requests(kClassPath).last();
        QCOMPARE(form.scheme, QStringLiteral("https"));
        QVERIFY(!form.sealed);
        QCOMPARE(form.msg, QStringLiteral("{\"school_id\":\"%1\",\"grade\":[\"12\"]}").arg(user_info::school_id));
        QTRY_COMPARE(options(t, "Class_Dropdown"), (QStringList{"All", "4A", "4B"}));
        QVERIFY(choose(t, QStringLiteral("Class_Dropdown"), 2));
        QCOMPARE(script(t)->class_num, QStringLiteral("c4b"));
        QCOMPARE(t.find(QStringLiteral("Class_Dropdown")).property("caption").toString(), QStringLiteral("4B"));
        // Choosing only recorded: still the one ranking request of the opening.
        QCOMPARE(env.server->requests(screen.path).size(), 1);
        QVERIFY(!t.savePng(QStringLiteral("filter_chosen_") + screen.name).isEmpty());

        QVERIFY(tap(t, t.find(QStringLiteral("Fliter_btn"))));
        QVERIFY(rankingsDone(t, 2));
        const RecordedRequest sent = env.server->requests(screen.path).last();
        QCOMPARE(sent.field("grade"), QStringLiteral("12"));
        QCOMPARE(sent.field("class"), QStringLiteral("c4b"));
        if (screen.name == QLatin1String("RA8_Ranking_A")) {
            QVERIFY(tap(t, t.find(QStringLiteral("Gem_2"))));
            QVERIFY(rankingsDone(t, 3));
            const RecordedRequest gem = env.server->requests(screen.path).last();
            QCOMPARE(gem.field("gem_type"), QStringLiteral("禮儀"));
            QCOMPARE(gem.field("grade"), QStringLiteral("12"));
            QCOMPARE(gem.field("class"), QStringLiteral("c4b"));
        } else {
            QCOMPARE(sent.field("count"), QStringLiteral("50"));
        }
    }

    void anotherGradePutsTheClassBackOnAll_data() { screens(); }
    void anotherGradePutsTheClassBackOnAll() {
        QFETCH(Screen, screen);
        SG_OPEN_ENV(env);
        TestShell t(kWide);
        QVERIFY(open(env, t, screen));
        env.server->answerPlain(kClassPath, classes({{"4A", "c4a"}}));
        QVERIFY(chooseGrade(t, 1, 1));
        QTRY_COMPARE(options(t, "Class_Dropdown").size(), 2);
        QVERIFY(choose(t, QStringLiteral("Class_Dropdown"), 1));
        QCOMPARE(script(t)->class_num, QStringLiteral("c4a"));
        // The "all" grade asks for the classes of grade "".
        env.server->answerPlain(kClassPath, envelope(true, QJsonObject{}));
        QVERIFY(chooseGrade(t, 0, 2));
        QCOMPARE(script(t)->grades_num, QString());
        QCOMPARE(script(t)->class_num, QString());
        QCOMPARE(t.find(QStringLiteral("Class_Dropdown")).property("caption").toString(), QStringLiteral("All"));
        QCOMPARE(env.server->requests(kClassPath).last().msg,
                 QStringLiteral("{\"school_id\":\"%1\",\"grade\":[\"\"]}").arg(user_info::school_id));
        // An answer without classrooms leaves only "all".
        QTRY_COMPARE(options(t, "Class_Dropdown"), QStringList{"All"});
    }

    // A late class answer for an earlier grade must not fill the list of the grade now chosen.
    void staleClassAnswerIsDropped_data() { screens(); }
    void staleClassAnswerIsDropped() {
        QFETCH(Screen, screen);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(open(env, t, screen));
        env.server->answerPlain(kClassPath, classes({{"1A", "c1a"}}));
        env.server->delay(kClassPath, 1500);
        QVERIFY(choose(t, QStringLiteral("Grades_Dropdown"), 1));
        QVERIFY(env.server->waitForRequests(3)); // grades, ranking, first class request
        env.server->delay(kClassPath, 0);
        env.server->answerPlain(kClassPath, classes({{"2A", "c2a"}, {"2B", "c2b"}}));
        QVERIFY(chooseGrade(t, 2, 1));
        QTRY_COMPARE(options(t, "Class_Dropdown"), (QStringList{"All", "2A", "2B"}));
        QTRY_COMPARE(script(t)->classAnswers, 2); // the late one is in as well
        QCOMPARE(options(t, "Class_Dropdown"), (QStringList{"All", "2A", "2B"}));
        QCOMPARE(script(t)->class_ids, (QStringList{"", "c2a", "c2b"}));
        QCOMPARE(script(t)->grades_num, QStringLiteral("12"));
    }

    void gradeFailures_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("answer"); // empty: HTTP 500
        QTest::addColumn<QString>("key");
        const Screen a{QStringLiteral("RA8_Ranking_A"), kGemPath}, b{QStringLiteral("RA9_Ranking_B"), kTotalPath};
        QTest::newRow("A: HTTP error") << a << ""
                                       << "msg01";
        QTest::newRow("A: no data") << a << envelope(false, QJsonValue(), "No Data Available") << "msg02";
        QTest::newRow("A: other reason") << a << envelope(false, QJsonValue(), "Busy") << "msg03";
        QTest::newRow("B: no result") << b << envelope(true, QString("")) << "msg02";
        QTest::newRow("B: HTTP error") << b << ""
                                       << "msg01";
    }
    void gradeFailures() {
        QFETCH(Screen, screen);
        QFETCH(QString, answer);
        QFETCH(QString, key);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(open(env, t, screen, answer, answer.isEmpty() ? 500 : 200));
        QTRY_COMPARE(panel(t), Language::text(key));
        QCOMPARE(script(t)->grades_ids, QStringList());
        QCOMPARE(options(t, "Grades_Dropdown"), QStringList{"All 全部"}); // as designed
        // No handler attached: a value change sends no class request.
        const QString classCaption = t.find(QStringLiteral("Class_Dropdown")).property("caption").toString();
        t.find(QStringLiteral("Grades_Dropdown")).setProperty("value", 1);
        QCOMPARE(t.find(QStringLiteral("Class_Dropdown")).property("caption").toString(), classCaption);
        QCOMPARE(script(t)->grades_num, QString());
        QCOMPARE(env.server->requests(kClassPath).size(), 0);
    }

    void classFailureKeepsTheOptions() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        const Screen s{QStringLiteral("RA9_Ranking_B"), kTotalPath};
        QVERIFY(open(env, t, s));
        env.server->answerPlain(kClassPath, classes({{"1A", "c1a"}}));
        QVERIFY(chooseGrade(t, 1, 1));
        QTRY_COMPARE(options(t, "Class_Dropdown").size(), 2);
        QVERIFY(choose(t, QStringLiteral("Class_Dropdown"), 1));
        env.server->answerStatus(kClassPath, 503);
        QVERIFY(chooseGrade(t, 2, 2));
        QCOMPARE(panel(t), Language::text(QStringLiteral("msg01")));
        QCOMPARE(options(t, "Class_Dropdown"), (QStringList{"All", "1A"}));
        QCOMPARE(script(t)->class_num, QString());
    }

    void chineseAllOption() {
        App_Info::Language_code = QStringLiteral("Ch_Zh");
        Env env;
        App_Info::Language_code = QStringLiteral("Ch_Zh");
        QVERIFY2(env.ok(), qPrintable(env.error()));
        TestShell t(kTall);
        QVERIFY(open(env, t, Screen{QStringLiteral("RA8_Ranking_A"), kGemPath}));
        QCOMPARE(options(t, "Grades_Dropdown").value(0), QStringLiteral("全部"));
        QCOMPARE(options(t, "Class_Dropdown").value(0), QStringLiteral("全部"));
        App_Info::Language_code = QStringLiteral("En");
    }
};

QTEST_MAIN(TestRankingFilter)
#include "test_ranking_filter.moc"

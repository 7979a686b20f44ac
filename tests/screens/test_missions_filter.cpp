// The mission list's drop-down: what each choice sends, answers that replace or come late, and
// failures.

#include "test_missions_env.h"

using namespace missions_test;

class TestMissionsFilter : public MissionsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The options, and what each choice sends, in both languages.
    void dropDownOptionsAndWhatTheySend_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "En";
        QTest::newRow("Chinese") << "Zh";
    }
    void dropDownOptionsAndWhatTheySend() {
        QFETCH(QString, language);
        App_Info::Language_code = language;
        TestShell t;
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 0, 0, 0, 0}))}, {"學業", "健康"}));
        QCOMPARE(env->server->requests(kTasks).first().field("mission_tag"), QStringLiteral("All"));
        const UiElement drop = t.find("DropDown");
        QTRY_COMPARE(drop.property("count").toInt(), 3);
        const QStringList expected{Language::text("all"), "Academics", "Health"};
        QCOMPARE(drop.property("model").toStringList(), expected);
        // Health, then the first option, then Academics.
        QStringList sent;
        for (int i : {2, 0, 1}) {
            drop.setProperty("currentIndex", i);
            list(t)->OnValueChange();
            QVERIFY(env->routineDone(kTasks, env->server->requests(kTasks).size() + 1));
            sent << env->server->requests(kTasks).last().field("mission_tag");
        }
        QCOMPARE(sent, (QStringList{"健康", "All", "學業"}));
        App_Info::Language_code = QStringLiteral("En");
    }

    void secondAnswerReplacesTheDictionary() {
        TestShell t;
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 0, 0, 0, 0})), task("2", zeros(), nums({1, 0, 0, 0, 0})),
                             task("3", zeros(), nums({1, 0, 0, 0, 0}))}));
        QCOMPARE(user_info::mission_dict.size(), 3);
        env->server->answerSealed(kTasks, tasksAnswer({task("9", zeros(), nums({0, 2, 0, 0, 0}), "健康")}));
        list(t)->mission_tag = "Health";
        list(t)->GetUserProfileInformation(user_info::user_id, user_info::school_id, "Health");
        QVERIFY(env->routineDone(kTasks, 2));
        QTRY_COMPARE(rows(t).size(), 1);
        QCOMPARE(user_info::mission_dict.keys(), QList<qint32>{0});
        QCOMPARE(user_info::mission_dict[0].mission_id, QStringLiteral("9"));
    }

    // The answer for "All" arrives after the one for "Health": the list stays Health's.
    void lateAnswerForAnOldTagIsDropped() {
        env->server->answerSealed(kTags, tagsAnswer({"責任", "健康"}));
        env->server->answerSealed(kTasks, tasksAnswer({task("1", zeros(), nums({1, 0, 0, 0, 0})),
                                                       task("2", zeros(), nums({1, 0, 0, 0, 0}))}));
        env->server->delay(kTasks, 1500);
        TestShell t;
        QVERIFY(t.open("RA5_Mission"));
        QVERIFY(env->server->waitForRequests(2));
        env->server->delay(kTasks, 0);
        env->server->answerSealed(kTasks, tasksAnswer({task("9", zeros(), nums({0, 2, 0, 0, 0}), "健康")}));
        list(t)->GetUserProfileInformation(user_info::user_id, user_info::school_id, "Health");
        QTRY_COMPARE(rows(t).size(), 1);
        QTest::qWait(2000); // the old answer has arrived by now
        QCOMPARE(env->server->requests(kTasks).size(), 2);
        QCOMPARE(rows(t).size(), 1);
        QCOMPARE(user_info::mission_dict.size(), 1);
        QCOMPARE(user_info::mission_dict[0].mission_id, QStringLiteral("9"));
    }

    void failures_data() {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<QString>("shown");
        const QString ok = tagsAnswer({"責任"});
        QTest::newRow("tasks: server error") << ok << 500 << QString() << Language::text("msg01");
        QTest::newRow("tasks: none") << ok << 200 << envelope(false, "", "No tasks available")
                                     << Language::text("msg06");
        QTest::newRow("tasks: refused") << ok << 200 << envelope(false, "", "Busy") << Language::text("msg03");
        QTest::newRow("tasks: empty result") << ok << 200 << envelope(true, "") << Language::text("msg06");
        QTest::newRow("tags: refused") << envelope(false, "") << 200 << tasksAnswer({}) << Language::text("msg03");
    }
    void failures() {
        QFETCH(QString, tags);
        QFETCH(int, status);
        QFETCH(QString, tasks);
        QFETCH(QString, shown);
        user_info::mission_dict.insert(5, mission_details());
        // The tag answer comes last, so its message is the one left.
        env->server->delay(kTags, tags.contains("false") ? 600 : 0);
        env->server->answerSealed(kTags, tags);
        if (status == 200)
            env->server->answerSealed(kTasks, tasks);
        else
            env->server->answerStatus(kTasks, status);
        TestShell t;
        QVERIFY(t.open("RA5_Mission"));
        QVERIFY(env->routineDone(kTasks));
        QTRY_COMPARE(panelText(t), shown);
        QVERIFY(t.find("MessageBox").isShown());
        QVERIFY(rows(t).isEmpty());
        // A failed request leaves the dictionary; a refusal that was read empties it.
        QCOMPARE(user_info::mission_dict.isEmpty(), status == 200);
    }
};

QTEST_MAIN(TestMissionsFilter)
#include "test_missions_filter.moc"

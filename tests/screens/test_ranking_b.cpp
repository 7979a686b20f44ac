// The overall ranking against the loopback server: what opening and the filter button send,
// the own-rank row for a student and for staff, the row places and every failure reaction.

#include "test_ranking_env.h"

#include "RA9_Ranking_B.h"

using namespace ranking_test;

class TestRankingB : public QObject {
    Q_OBJECT

    bool openWith(Env& env, TestShell& t, const QString& answer, int status = 200) {
        env.server->answerPlain(kGradesPath, grades({{"Primary 5", "g5"}}));
        if (status == 200)
            env.server->answerSealed(kTotalPath, answer);
        else
            env.server->answerStatus(kTotalPath, status);
        return t.open(QStringLiteral("RA9_Ranking_B")) && env.routineDone(kGradesPath) && rankingsDone(t, 1);
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() { signIn(QStringLiteral("3")); }

    void openingSendsTheWholeSchool_data() { bothShapes(kTall, kWide); }
    void openingSendsTheWholeSchool() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        TestShell t(window);
        const int checks = versionChecks();
        QVERIFY(openWith(env, t, ranking(person("12", "Chan Siu Ming", "4B", "12", "88"), students(7))));
        QCOMPARE(versionChecks(), checks + 1);
        const RecordedRequest r = env.server->requests(kTotalPath).first();
        QCOMPARE(r.scheme, QStringLiteral("http"));
        QVERIFY(r.sealed);
        QCOMPARE(r.json,
                 QStringLiteral("{\"count\":50,\"user_id\":\"%1\",\"school_id\":\"%2\",\"grade\":\"\",\"class\":\"\"}")
                     .arg(user_info::user_id, user_info::school_id));
        QCOMPARE(rows(t).size(), 7);
        QVERIFY(!t.savePng(QStringLiteral("ranking_b_student_") + (window == kTall ? "tall" : "wide")).isEmpty());
    }

    void ownRankRow_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("place 1") << "3"
                                 << "1"
                                 << ""
                                 << "Images/ranking/ranking1";
        QTest::newRow("place 3") << "5"
                                 << "3"
                                 << ""
                                 << "Images/ranking/ranking3";
        QTest::newRow("place 12") << "3"
                                  << "12"
                                  << "12"
                                  << "Images/ranking/ranking4";
        QTest::newRow("staff 2") << "2"
                                 << "1"
                                 << ""
                                 << "";
        QTest::newRow("staff 1") << "1"
                                 << "1"
                                 << ""
                                 << "";
    }
    void ownRankRow() {
        QFETCH(QString, identity);
        QFETCH(QString, place);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        signIn(identity);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(person(place, "Chan Siu Ming", "4B", "12", "88"), students(3))));
        const UiElement box = t.find(QStringLiteral("MyRank_B_Box"));
        UiRect* list = t.find(QStringLiteral("Rank_List")).rect();
        if (identity.toInt() <= 2) {
            QVERIFY(!box.isShown());
            QVERIFY(!t.find(QStringLiteral("MyRank")).isShown());
            QCOMPARE(list->offsetMin(), QPointF(70, 100));
            QCOMPARE(list->offsetMax(), QPointF(-70, -730));
            QVERIFY(!t.savePng(QStringLiteral("ranking_b_staff_tall")).isEmpty());
            return;
        }
        QVERIFY(box.isShown());
        QVERIFY(list->offsetMin().y() > 100);
        QCOMPARE(box.find(QStringLiteral("Name")).text(), QStringLiteral("Chan Siu Ming 4B (12)"));
        QCOMPARE(box.find(QStringLiteral("Rank_Text")).text(), text);
        QCOMPARE(box.picture(), picture);
        QCOMPARE(box.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), QStringLiteral("88"));
    }

    void rowsArePlacedFromTheTop() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QJsonArray list = students(3);
        QJsonObject third = person("3", "Wong Ka Yan", "", "5", ""); // no class, no count
        third.remove("class");
        third.remove("gem_num");
        list[2] = third;
        QVERIFY(openWith(env, t, ranking(person("9", "Chan Siu Ming", "4B", "12", "1"), list)));
        const QList<UiElement> r = rows(t);
        QCOMPARE(r.size(), 3);
        QCOMPARE(listHeight(t), 460.0);
        const QStringList names{"Student 1 5A (1)", "Student 2 5A (2)", "Wong Ka Yan  (5)"};
        const QStringList counts{"40", "39", ""};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r[i].rect()->anchoredPosition(), QPointF(0, -70 - 140 * i));
            QTRY_COMPARE(r[i].find(QStringLiteral("Name")).text(), names[i]);
            QCOMPARE(r[i].find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), counts[i]);
            QCOMPARE(r[i].find(QStringLiteral("Rank_Text")).text(), QString());
            QCOMPARE(r[i].picture(), QStringLiteral("Images/ranking/ranking%1").arg(i + 1));
        }
        QCOMPARE(panel(t), QString());
    }

    // A long ranking: the list as high as every row from the start, rows as the view comes to
    // them, each in its own spot and in list order; rows far from the view are not drawn.
    void aLongListIsBuiltAsItScrolls() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        const int n = 60;
        QVERIFY(openWith(env, t, ranking(person("9", "Chan Siu Ming", "4B", "12", "1"), students(n))));
        QCOMPARE(listHeight(t), 40.0 + 140 * n);
        QVERIFY2(rows(t).size() < n, "rows far below the view wait for it");
        QVERIFY(rows(t).first().isShown());
        scrollToEnd(t);
        // The rows near the end are there, in list order at their places; those far above were
        // let go.
        const QList<UiElement> r = rows(t);
        QVERIFY2(r.size() < n, "rows far above the view were let go");
        const int first = n - int(r.size());
        for (int k = 0; k < r.size(); ++k) {
            const int i = first + k;
            QCOMPARE(r[k].rect()->anchoredPosition(), QPointF(0, -70 - 140 * i));
            QTRY_COMPARE(r[k].find(QStringLiteral("Name")).text(), QStringLiteral("Student %1 5A (%1)").arg(i + 1));
        }
        QVERIFY(r.last().isShown());
        QVERIFY(!r.first().isShown()); // kept, but out of sight
        QVERIFY(!t.savePng(QStringLiteral("ranking_b_long_list_end")).isEmpty());
        // Back at the top the first rows are built again as they were, before the kept ones.
        t.find(QStringLiteral("List")).parent().parent().setProperty("contentY", 0);
        const QList<UiElement> again = rows(t);
        QCOMPARE(again.first().rect()->anchoredPosition(), QPointF(0, -70));
        QTRY_COMPARE(again.first().find(QStringLiteral("Name")).text(), QStringLiteral("Student 1 5A (1)"));
        QVERIFY(again.first().isShown());
        for (int k = 1; k < again.size(); ++k)
            QVERIFY(again[k].rect()->anchoredPosition().y() < again[k - 1].rect()->anchoredPosition().y());
        QVERIFY(again.size() < n); // those near the end were let go in turn
    }

    void failures_data() {
        QTest::addColumn<QString>("answer"); // empty: HTTP 500
        QTest::addColumn<QString>("key");
        QTest::newRow("no data") << envelope(false, QJsonValue(), "No Data Available") << "msg02";
        QTest::newRow("other reason") << envelope(false, QJsonValue(), "Busy") << "msg03";
        QTest::newRow("no result") << envelope(true, QString("")) << "msg02";
        QTest::newRow("no students") << ranking(person("1", "A", "4B", "1", "3"), {}) << "msg02";
        QTest::newRow("HTTP error keeps the rows") << ""
                                                   << "msg01";
    }
    void failures() {
        QFETCH(QString, answer);
        QFETCH(QString, key);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(person("1", "A", "4B", "1", "3"), students(2))));
        QCOMPARE(rows(t).size(), 2);
        if (answer.isEmpty())
            env.server->answerStatus(kTotalPath, 500);
        else
            env.server->answerSealed(kTotalPath, answer);
        QVERIFY(tap(t, t.find(QStringLiteral("Fliter_btn"))));
        QVERIFY(rankingsDone(t, 2));
        QTRY_COMPARE(rows(t).size(), answer.isEmpty() ? 2 : 0);
        QCOMPARE(panel(t), Language::text(key));
        QVERIFY(dialogText(t).isEmpty());
    }

    void filterButtonShowsTheOverlay() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(person("1", "A", "4B", "1", "3"), students(2))));
        env.server->delay(kTotalPath, 600);
        QVERIFY(tap(t, t.find(QStringLiteral("Fliter_btn"))));
        QVERIFY(env.server->waitForRequests(3));
        QVERIFY(Data_MessageBox::MessageBox.isShown());
        QVERIFY(rankingsDone(t, 2));
    }

    void backAndHome_data() {
        backAndHomeColumns();
        QTest::newRow("back") << "3"
                              << "Back_btn"
                              << "RA7_Select_Ranking";
        QTest::newRow("home, student") << "4"
                                       << "Home_btn"
                                       << "RA3_Main";
        QTest::newRow("home, staff") << "1"
                                     << "Home_btn"
                                     << "RAA1_Main";
    }
    void backAndHome() {
        checkBackAndHome([&](Env& env, TestShell& t) {
            return openWith(env, t, ranking(person("1", "A", "4B", "1", "3"), students(1)));
        });
    }
};

QTEST_MAIN(TestRankingB)
#include "test_ranking_b.moc"

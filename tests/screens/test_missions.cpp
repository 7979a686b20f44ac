// The mission list against the loopback server: rows by their rewards, a long list built as it
// scrolls, and the tag's text and picture.

#include "test_missions_env.h"

using namespace missions_test;

class TestMissions : public MissionsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void rowByRewards_data() {
        QTest::addColumn<QJsonArray>("min");
        QTest::addColumn<QJsonArray>("max");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QStringList>("gems");
        QTest::newRow("two kinds") << zeros() << nums({2, 0, 1, 0, 0}) << "Mission_Line_1"
                                   << QStringList{"Images/Gem/gem_1=2", "Images/Gem/gem_3=1"};
        QTest::newRow("three kinds") << zeros() << nums({1, 1, 1, 0, 0}) << "Mission_Line_2"
                                     << QStringList{"Images/Gem/gem_1=1", "Images/Gem/gem_2=1", "Images/Gem/gem_3=1"};
        QTest::newRow("five kinds") << zeros() << nums({1, 1, 1, 1, 1}) << "Mission_Line_3"
                                    << QStringList{"Images/Gem/gem_1=1", "Images/Gem/gem_2=1", "Images/Gem/gem_3=1",
                                                   "Images/Gem/gem_4=1", "Images/Gem/gem_5=1"};
        QTest::newRow("fixed") << zeros() << nums({3, 0, 2, 0, 0}) << "Mission_Line_1"
                               << QStringList{"Images/Gem/gem_1=3", "Images/Gem/gem_3=2"};
        QTest::newRow("range") << nums({1, 0, 0, 0, 0}) << nums({3, 0, 2, 0, 0}) << "Mission_Line_1"
                               << QStringList{"Images/Gem/gem_1=1-3", "Images/Gem/gem_3=0-2"};
        QTest::newRow("levelled") << zeros() << zeros() << "Mission_Line_1" << QStringList{};
    }
    void rowByRewards() {
        QFETCH(QJsonArray, min);
        QFETCH(QJsonArray, max);
        QFETCH(QString, templ);
        QFETCH(QStringList, gems);
        TestShell t;
        QVERIFY(openList(t, {task("7", min, max, "責任", {lvl("Bronze", {4, 0, 1, 0, 0})})}));
        const UiElement row = rows(t).first();
        QCOMPARE(row.name(), templ);
        QTRY_VERIFY(row.script<Mission>()->started());
        QCOMPARE(shownSlots(row), gems);
        const bool levelled = max == zeros();
        QCOMPARE(user_info::mission_dict[0].mission_reward,
                 (levelled ? QStringList{"4", "0", "1", "0", "0"} : QStringList{}));
        QCOMPARE(user_info::mission_dict[0].mission_level.first().level_award, (QList<float>{4, 0, 1, 0, 0}));
    }

    void rowsAre580ApartAndTheListAddsTheirHeights() {
        TestShell t;
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 0, 0, 0, 0})), task("2", zeros(), nums({1, 1, 1, 1, 1})),
                             task("3", zeros(), nums({1, 1, 1, 0, 0}))}));
        const QList<UiElement> r = rows(t);
        double heights = 0;
        for (const UiElement& e : r)
            heights += e.rect()->size().y();
        QCOMPARE(r[2].rect()->anchoredPosition(), QPointF(0, -1160));
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), heights);
        QCOMPARE(r[2].script<Mission>()->mission_num, 2);
    }

    // A long list: full height and dictionary at once, rows as the view comes to them, each in
    // its own spot, in list order; a newer answer leaves nothing of the older one to come.
    void aLongListIsBuiltAsItScrolls() {
        TestShell t;
        QJsonArray tasks;
        for (int i = 0; i < 30; ++i)
            tasks.append(task(QString::number(i), zeros(), nums({1, 0, 0, 0, 0})));
        env->server->answerSealed(kTags, tagsAnswer({"責任"}));
        env->server->answerSealed(kTasks, tasksAnswer(tasks));
        QVERIFY(t.open("RA5_Mission") && env->routineDone(kTasks));
        QTRY_VERIFY(!rows(t).isEmpty());
        QCOMPARE(user_info::mission_dict.size(), 30);
        QCOMPARE(user_info::mission_dict[29].mission_id, QStringLiteral("29"));
        const double rowHeight = rows(t).first().rect()->size().y();
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), 30 * rowHeight);
        QVERIFY2(rows(t).size() < 30, "rows far below the view wait for it");
        QVERIFY(rows(t).first().isShown());

        // At the end, the rows within reach are there in list order at their places; those far
        // above were let go.
        scrollTo(t, 1e9);
        const QList<UiElement> r = rows(t);
        QVERIFY2(r.size() < 30, "rows far above the view were let go");
        const int first = 30 - int(r.size());
        for (int k = 0; k < r.size(); ++k) {
            const int i = first + k;
            QCOMPARE(r[k].rect()->anchoredPosition(), QPointF(0, -580 * i));
            QCOMPARE(r[k].script<Mission>()->mission_num, i);
            QCOMPARE(r[k].script<Mission>()->mission_id, QString::number(i));
        }
        QTRY_VERIFY(r.last().script<Mission>()->started());
        QCOMPARE(r.last().find("Mission_Bg_1/Title").text(), QStringLiteral("Mission 29"));
        QVERIFY(r.last().isShown());
        QVERIFY(!r.first().isShown()); // kept, but out of sight
        scrollTo(t, 580 * 14 + 300);
        const auto row15 = [&] {
            for (const UiElement& e : rows(t))
                if (e.script<Mission>()->mission_num == 15) return e;
            return UiElement();
        };
        QVERIFY(row15().item());
        QTRY_VERIFY(row15().script<Mission>()->started());
        QVERIFY(!t.savePng(QStringLiteral("mission_long_list_middle")).isEmpty());
        // Back at the top, the first row is built again as it was, at its place in the list.
        scrollTo(t, 0);
        const QList<UiElement> top = rows(t);
        QCOMPARE(top.first().script<Mission>()->mission_num, 0);
        QCOMPARE(top.first().rect()->anchoredPosition(), QPointF(0, 0));
        QTRY_VERIFY(top.first().script<Mission>()->started());
        QCOMPARE(top.first().find("Mission_Bg_1/Title").text(), QStringLiteral("Mission 0"));
        QVERIFY(top.first().isShown());
        for (int k = 1; k < top.size(); ++k)
            QCOMPARE(top[k].script<Mission>()->mission_num, top[k - 1].script<Mission>()->mission_num + 1);
        QVERIFY(top.size() < 30); // those near the end were let go in turn

        list(t)->showTasks(*JsonNode::parseObject(tasksAnswer(
                               {task("a", zeros(), nums({1, 0, 0, 0, 0})), task("b", zeros(), nums({1, 0, 0, 0, 0}))})),
                           {});
        scrollTo(t, 1e9);
        QTRY_COMPARE(rows(t).size(), 2);
        QCOMPARE(user_info::mission_dict.size(), 2);
        QCOMPARE(rows(t).last().script<Mission>()->mission_id, QStringLiteral("b"));
    }

    void tagTextAndPicture_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("picture");
        QTest::newRow("health") << "健康"
                                << "Health"
                                << "Mission/label_5";
        QTest::newRow("unknown") << "其他"
                                 << ""
                                 << "Mission/label_1"; // the template's own
    }
    void tagTextAndPicture() {
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        QFETCH(QString, picture);
        TestShell t;
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 0, 0, 0, 0}), tag, {}, "")}));
        const UiElement row = rows(t).first();
        QTRY_VERIFY(row.script<Mission>()->started());
        QCOMPARE(row.find("Mission_Bg_1/Tyep/Text").text(), shown);
        QVERIFY2(row.find("Mission_Bg_1/Tyep").picture().contains(picture),
                 qPrintable(row.find("Mission_Bg_1/Tyep").picture()));
        QCOMPARE(user_info::mission_dict[0].mission_tag, shown);
        QVERIFY(!row.find("Mission_Bg_1/repeat_mission").isShown()); // an empty note is hidden
    }
};

QTEST_MAIN(TestMissions)
#include "test_missions.moc"

// The mission list, the details and the three page screens against the loopback server, with
// a web panel that only records what it was asked to load.

#include "test_home_env.h"

#include "Level_Gem.h"
#include "Mission.h"
#include "RA5_1_Mission_Details.h"
#include "RA5_2_Mission_Reward.h"
#include "RA5_Mission.h"
#include "Reachability.h"
#include "UiRect.h"
#include "WebPanel.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QQuickWindow>

using namespace home_test;

namespace {
const QString kTags = QStringLiteral("/api/tasks/getTaskType");
const QString kTasks = QStringLiteral("/api/tasks");

QJsonArray nums(const QList<double>& v) {
    QJsonArray a;
    for (double d : v) a.append(d);
    return a;
}

QJsonObject task(const QString& id, const QJsonArray& min, const QJsonArray& max, const QString& tag = "責任",
                 const QJsonArray& levels = {}, const QString& repeat = "") {
    return {{"task_id", id},        {"repeat_mission", repeat}, {"tag", tag},
            {"name", "Mission " + id}, {"info", "About " + id},  {"complete", false},
            {"open_time", "2026-09-01"}, {"close_time", "2027-06-30"}, {"reward_min", min},
            {"reward_max", max},    {"mission_level", levels}};
}

QJsonObject lvl(const QString& title, const QList<double>& reward) {
    return {{"level_title", title}, {"level_reward", nums(reward)}};
}

QString tasksAnswer(const QJsonArray& tasks) { return envelope(true, QJsonObject{{"task", tasks}}); }
QString tagsAnswer(const QStringList& types) { return envelope(true, QJsonObject{{"type", QJsonArray::fromStringList(types)}}); }

QList<UiElement> rows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find("List").children())
        if (c.script<Mission>()) out << c;
    return out;
}

// Slot texts and pictures of a row, for the slots shown.
QStringList shownSlots(const UiElement& row) {
    QStringList out;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QStringLiteral("Reward_gem_%1").arg(k);
        const UiElement s = row.find("Reward_Box/" + n);
        if (s.isShown()) out << s.find(n + "_Image").picture() + "=" + s.find(n + "_Text").text();
    }
    return out;
}

// Scrolls the list's view to `y` (clamped to its end) as a flick would.
void scrollTo(TestShell& t, double y) {
    const UiElement view = t.find("List").parent().parent();
    const double end = std::max(0.0, view.property("contentHeight").toDouble() - view.property("height").toDouble());
    view.setProperty("contentY", std::min(y, end));
}

QString panelText(TestShell& t) { return t.find("MessageBox/MessageBox_Text").text(); }

QJsonArray zeros() { return nums({0, 0, 0, 0, 0}); }
} // namespace

class TestMissions : public QObject {
    Q_OBJECT
    std::unique_ptr<Env> env;
    FixedReachability network{true};

    // Opens the list with `tasks` as the answer and waits for its rows.
    bool openList(TestShell& t, const QJsonArray& tasks, const QStringList& types = {"責任", "健康"}) {
        env->server->answerSealed(kTags, tagsAnswer(types));
        env->server->answerSealed(kTasks, tasksAnswer(tasks));
        if (!t.open("RA5_Mission") || !env->routineDone(kTasks)) return false;
        return QTest::qWaitFor([&] { return rows(t).size() == tasks.size(); }, 5000);
    }

    RA5_Mission* list(TestShell& t) { return qobject_cast<RA5_Mission*>(t.navigator().currentScript()); }

private slots:
    void initTestCase() {
        prepareScreens();
        WebPanel::installMaker([](QObject* owner) { return new WebPanel(owner); });
        Reachability::install(&network);
    }
    void init() {
        signIn(QStringLiteral("3"));
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        network.set(true);
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void cleanup() { env.reset(); }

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
        QCOMPARE(user_info::mission_dict[0].mission_reward, (levelled ? QStringList{"4", "0", "1", "0", "0"} : QStringList{}));
        QCOMPARE(user_info::mission_dict[0].mission_level.first().level_award, (QList<float>{4, 0, 1, 0, 0}));
    }

    void rowsAre580ApartAndTheListAddsTheirHeights() {
        TestShell t;
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 0, 0, 0, 0})), task("2", zeros(), nums({1, 1, 1, 1, 1})),
                             task("3", zeros(), nums({1, 1, 1, 0, 0}))}));
        const QList<UiElement> r = rows(t);
        double heights = 0;
        for (const UiElement& e : r) heights += e.rect()->size().y();
        QCOMPARE(r[2].rect()->anchoredPosition(), QPointF(0, -1160));
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), heights);
        QCOMPARE(r[2].script<Mission>()->mission_num, 2);
    }

    // A long list: full height and dictionary at once, rows as the view comes to them, each in
    // its own spot, in list order; a newer answer leaves nothing of the older one to come.
    void aLongListIsBuiltAsItScrolls() {
        TestShell t;
        QJsonArray tasks;
        for (int i = 0; i < 30; ++i) tasks.append(task(QString::number(i), zeros(), nums({1, 0, 0, 0, 0})));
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

        list(t)->showTasks(*JsonNode::parseObject(tasksAnswer({task("a", zeros(), nums({1, 0, 0, 0, 0})),
                                                               task("b", zeros(), nums({1, 0, 0, 0, 0}))})), {});
        scrollTo(t, 1e9);
        QTRY_COMPARE(rows(t).size(), 2);
        QCOMPARE(user_info::mission_dict.size(), 2);
        QCOMPARE(rows(t).last().script<Mission>()->mission_id, QStringLiteral("b"));
    }

    void tagTextAndPicture_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("picture");
        QTest::newRow("health") << "健康" << "Health" << "Mission/label_5";
        QTest::newRow("unknown") << "其他" << "" << "Mission/label_1"; // the template's own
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
        QVERIFY2(row.find("Mission_Bg_1/Tyep").picture().contains(picture), qPrintable(row.find("Mission_Bg_1/Tyep").picture()));
        QCOMPARE(user_info::mission_dict[0].mission_tag, shown);
        QVERIFY(!row.find("Mission_Bg_1/repeat_mission").isShown()); // an empty note is hidden
    }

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
        QTest::newRow("tasks: none") << ok << 200 << envelope(false, "", "No tasks available") << Language::text("msg06");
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

    void detailsLevels_data() {
        QTest::addColumn<QString>("identity");
        QTest::newRow("student") << "3";
        QTest::newRow("staff") << "2";
    }
    void detailsLevels() {
        QFETCH(QString, identity);
        user_info::identity = identity;
        TestShell t;
        const QJsonArray levels{lvl("One", {10, 0, 5, 0, 0}), lvl("Two", {2.5, 1, 0, 0, 0}), lvl("Three", {1, 1, 1, 1, 1}),
                                lvl("Too many", {1, 1, 1, 1, 1, 1, 1, 1, 1})};
        QVERIFY(openList(t, {task("17", zeros(), zeros(), "學業", levels)}));
        QVERIFY(rows(t).first().find("Details_btn"));
        QMetaObject::invokeMethod(rows(t).first().script<Mission>(), "Details_btn");
        QVERIFY(t.waitFor("RA5_1_Mission_Details"));
        QCOMPARE(Mission_settings::mission_id, QStringLiteral("17"));
        QCOMPARE(t.find("Detalis_Box/Title").text(), QStringLiteral("Mission 17"));
        QCOMPARE(t.find("Detalis_Box/Tyep/Text").text(), QStringLiteral("Academics"));
        QCOMPARE(t.find("Detalis_Box/Tyep").picture(), QStringLiteral("Images/Mission/label_3"));
        QList<UiElement> r;
        for (const UiElement& c : t.find("Date_List").children()) r << c;
        QCOMPARE(r.size(), 3); // more than eight kinds makes no row
        QCOMPARE(r[0].name(), QStringLiteral("Level_Gem_Line_1"));
        QCOMPARE(r[2].name(), QStringLiteral("Level_Gem_Line_2"));
        QCOMPARE(r[1].rect()->anchoredPosition(), QPointF(0, -170));
        QCOMPARE(r[2].rect()->anchoredPosition(), QPointF(0, -340));
        QCOMPARE(t.find("Date_List").rect()->sizeDelta().y(), 650.0);
        for (const UiElement& e : r) QTRY_VERIFY(e.script<Level_Gem>()->started());
        QCOMPARE(r[0].find("Reward_gem_2_Image").picture(), QStringLiteral("Images/Gem/gem_3"));
        QCOMPARE(r[0].find("Reward_gem_1_Text").text(), QStringLiteral("10"));
        QCOMPARE(r[0].find("Reward_gem_2_Text").text(), QStringLiteral("5"));
        QCOMPARE(r[1].find("Reward_gem_1_Text").text(), QStringLiteral("2.5"));
        const bool student = identity == "3";
        QCOMPARE(r[0].find("Redeem_Button").isShown(), !student);
        // The second slot sits at 150 in the design; without the button it spreads to 200.
        QCOMPARE(r[0].find("Reward_gem_2").rect()->anchoredPosition().x(), student ? 200.0 : 150.0);
        QCOMPARE(t.find("BatchReward_btn").isShown(), !student);
        QVERIFY(!t.savePng("mission_details_" + identity).isEmpty());
    }

    // Level 3 of mission 17, by user 5 of a school whose id needs escaping.
    void redeemOfTheThirdLevelLoadsItsPage() {
        user_info::identity = "1";
        user_info::user_id = "5";
        user_info::school_id = "S &1+";
        TestShell t;
        const QJsonArray levels{lvl("A", {1, 0, 0, 0, 0}), lvl("B", {2, 0, 0, 0, 0}), lvl("C", {3, 0, 0, 0, 0})};
        QVERIFY(openList(t, {task("17", zeros(), zeros(), "責任", levels)}));
        QMetaObject::invokeMethod(rows(t).first().script<Mission>(), "Details_btn");
        QVERIFY(t.waitFor("RA5_1_Mission_Details"));
        UiElement third = t.find("Date_List").children().value(2);
        QTRY_VERIFY(third.script<Level_Gem>()->started());
        QMetaObject::invokeMethod(third.script<Level_Gem>(), "GoToMission_Reward_btn");
        QVERIFY(t.waitFor("RA5_2_Mission_Reward"));
        auto* page = qobject_cast<WebPageScreen*>(t.navigator().currentScript());
        QVERIFY(page && page->webView);
        QCOMPARE(page->webView->url().toString(QUrl::FullyEncoded),
                 Deployment::current().web_base.chopped(Deployment::current().web_base.endsWith('/') ? 1 : 0) +
                     "/Mission/index_en.php?sid=S%20%261%2B&tid=17&uid=5&level=2");
        QVERIFY(page->webView->isShown());
        QVERIFY(!page->webView->backKeyHandling());
        QCOMPARE(page->webView->cacheClears(), 1);
        QCOMPARE(page->webView->followed(), t.find("myUITransform").item());
    }

    void offlineAndSignedOut_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("endsOn");
        QTest::newRow("plan offline") << "RA4_Plan" << false << true << "RA4_Plan";
        QTest::newRow("reward offline") << "RA5_2_Mission_Reward" << false << true << "RA5_2_Mission_Reward";
        QTest::newRow("batch offline") << "RA5_3_Mission_Batch_Reward" << false << true << "RA5_3_Mission_Batch_Reward";
        QTest::newRow("plan signed out") << "RA4_Plan" << true << false << "RA2_Login";
        QTest::newRow("reward signed out") << "RA5_2_Mission_Reward" << true << false << "RA5_2_Mission_Reward";
        QTest::newRow("batch signed out") << "RA5_3_Mission_Batch_Reward" << true << false << "RA5_3_Mission_Batch_Reward";
    }
    void offlineAndSignedOut() {
        QFETCH(QString, screen);
        QFETCH(bool, online);
        QFETCH(bool, signedIn);
        QFETCH(QString, endsOn);
        network.set(online);
        if (!signedIn) user_info::user_id.clear();
        TestShell t;
        QVERIFY(t.open(screen));
        QVERIFY(t.waitFor(endsOn));
        if (endsOn != screen) return;
        auto* page = qobject_cast<WebPageScreen*>(t.navigator().currentScript());
        QVERIFY(page);
        QVERIFY(!page->webView); // no panel, nothing loaded
        QCOMPARE(t.find("DateBox").isShown(), !online);
        if (!online) QCOMPARE(t.find("DateBox/DateBox_Text").text(), Language::text("msg01_1"));
    }

    void menuHidesThePanelAndBackGoesHome_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("plan") << "RA4_Plan" << QSize(540, 960);
        QTest::newRow("reward tall") << "RA5_2_Mission_Reward" << QSize(540, 960);
        QTest::newRow("batch wide") << "RA5_3_Mission_Batch_Reward" << QSize(600, 800);
    }
    void menuHidesThePanelAndBackGoesHome() {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        TestShell t(window);
        QVERIFY(t.open(screen));
        const UiElement box = t.find("web_box");
        QVERIFY(box.isShown());
        if (screen != "RA4_Plan") {
            const bool tall = window.height() * 9 == window.width() * 16;
            QCOMPARE(t.find("BottomButton").rect()->scale().x(), tall ? 1.0f : 0.75f);
            if (!tall) QCOMPARE(t.find("ControllerSize").rect()->offsetMin(), QPointF(0, 90));
        }
        QVERIFY(!t.savePng("mission_page_" + screen).isEmpty());
        t.find("Left_meun").setVisible(true);
        QTRY_VERIFY(!box.isShown());
        t.find("Left_meun").setVisible(false);
        QTRY_VERIFY(box.isShown());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QGuiApplication::sendEvent(&t.window(), &press);
        QGuiApplication::sendEvent(&t.window(), &release);
        QVERIFY(t.waitFor("RA3_Main")); // home, not the screen before
    }

    void pngsOfTheList_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tall") << QSize(540, 960);
        QTest::newRow("wide") << QSize(600, 800);
    }
    void pngsOfTheList() {
        QFETCH(QSize, window);
        TestShell t(window);
        const QString longName(200, 'W');
        QJsonObject lengthy = task("2", nums({1, 0, 1, 0, 0}), nums({10, 0, 20, 0, 0}), "禮儀", {}, "Every day");
        lengthy["name"] = longName;
        lengthy["info"] = QString("A description that goes on and on ").repeated(10);
        QVERIFY(openList(t, {task("1", zeros(), nums({1, 1, 1, 1, 1}), "健康"), lengthy}));
        const UiElement row = rows(t)[1];
        QTRY_VERIFY(row.script<Mission>()->started());
        // Long texts are cut to their boxes.
        QVERIFY(row.find("Mission_Bg_1/Title").text().endsWith(QChar(0x2026)));
        QVERIFY(row.find("Mission_Bg_1/Title").text().size() < longName.size());
        QCOMPARE(row.find("Mission_Bg_1/repeat_mission/Text").text(), QStringLiteral("Every day"));
        QVERIFY(!t.savePng(window.width() == 540 ? "mission_list_tall" : "mission_list_wide").isEmpty());
    }
};

QTEST_MAIN(TestMissions)
#include "test_missions.moc"

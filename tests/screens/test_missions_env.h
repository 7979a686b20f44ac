#pragma once
// What the mission tests share: answers of tasks and tags, rows as shown, and a fixture that
// serves them from the loopback server with a web panel that only records what it was asked.

#include "EndpointTable.h"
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

namespace missions_test {
const QString kTags = QString::fromLatin1(endpointPath(Endpoint::TaskType));
const QString kTasks = QString::fromLatin1(endpointPath(Endpoint::Tasks));

inline QJsonArray nums(const QList<double>& v) {
    QJsonArray a;
    for (double d : v)
        a.append(d);
    return a;
}

inline QJsonObject task(const QString& id, const QJsonArray& min, const QJsonArray& max, const QString& tag = "責任",
                        const QJsonArray& levels = {}, const QString& repeat = "") {
    return {{"task_id", id},
            {"repeat_mission", repeat},
            {"tag", tag},
            {"name", "Mission " + id},
            {"info", "About " + id},
            {"complete", false},
            {"open_time", "2026-09-01"},
            {"close_time", "2027-06-30"},
            {"reward_min", min},
            {"reward_max", max},
            {"mission_level", levels}};
}

inline QJsonObject lvl(const QString& title, const QList<double>& reward) {
    return {{"level_title", title}, {"level_reward", nums(reward)}};
}

inline QString tasksAnswer(const QJsonArray& tasks) {
    return envelope(true, QJsonObject{{"task", tasks}});
}
inline QString tagsAnswer(const QStringList& types) {
    return envelope(true, QJsonObject{{"type", QJsonArray::fromStringList(types)}});
}

inline QList<UiElement> rows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find("List").children())
        if (c.script<Mission>()) out << c;
    return out;
}

// Slot texts and pictures of a row, for the slots shown.
inline QStringList shownSlots(const UiElement& row) {
    QStringList out;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QStringLiteral("Reward_gem_%1").arg(k);
        const UiElement s = row.find("Reward_Box/" + n);
        if (s.isShown()) out << s.find(n + "_Image").picture() + "=" + s.find(n + "_Text").text();
    }
    return out;
}

// Scrolls the list's view to `y` (clamped to its end) as a flick would.
inline void scrollTo(TestShell& t, double y) {
    const UiElement view = t.find("List").parent().parent();
    const double end = std::max(0.0, view.property("contentHeight").toDouble() - view.property("height").toDouble());
    view.setProperty("contentY", std::min(y, end));
}

inline QString panelText(TestShell& t) {
    return t.find("MessageBox/MessageBox_Text").text();
}

inline QJsonArray zeros() {
    return nums({0, 0, 0, 0, 0});
}
} // namespace missions_test

namespace missions_test {

class MissionsFixture : public QObject {
  protected:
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

    void setUpOnce() {
        prepareScreens();
        WebPanel::installMaker([](QObject* owner) { return new WebPanel(owner); });
        Reachability::install(&network);
    }
    void setUp() {
        signIn(QStringLiteral("3"));
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        network.set(true);
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void tearDown() { env.reset(); }
};
} // namespace missions_test

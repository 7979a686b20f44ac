// The mission screens against the reference server in this process: a demo student signs in,
// lists the missions, filters by a tag and opens the details; staff open a level's reward page
// in the real web view and the page arrives.

#include "test_demo_env.h"

#include "../server/ServerFixture.h"

#include "CameraPermission.h"
#include "Level_Gem.h"
#include "Mission.h"
#include "QuickWebPanel.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "RA5_Mission.h"
#include "WebPageScreen.h"
#include "WebPanel.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
QList<Mission*> rows(TestShell& t) {
    QList<Mission*> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (auto* m = c.script<Mission>()) out << m;
    return out;
}
} // namespace

class TestMissionsServer : public QObject {
    Q_OBJECT
    DemoSchool demo;
    ServerFixture& server = demo.server;

    // From the home's Missions button to the details of the first mission of the list.
    bool openFirstDetails(TestShell& t, const QString& home) {
        if (!tapHomeEntry(t, QStringLiteral("GoToMission_btn"))) return false;
        if (!t.waitFor(QStringLiteral("RA5_Mission"))) return false;
        if (!QTest::qWaitFor([&] { return !rows(t).isEmpty(); }, 10000)) return false;
        Q_UNUSED(home);
        if (!t.tap(rows(t).first()->element().find(QStringLiteral("Details_btn")))) return false;
        return t.waitFor(QStringLiteral("RA5_1_Mission_Details"));
    }

  private slots:
    void initTestCase() { QVERIFY(demo.start()); }

    void studentListsFiltersAndOpensDetails() {
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("student01"), QStringLiteral("RA3_Main")));
        QVERIFY(tapHomeEntry(t, QStringLiteral("GoToMission_btn")));
        QVERIFY(t.waitFor(QStringLiteral("RA5_Mission")));
        QTRY_VERIFY_WITH_TIMEOUT(rows(t).size() > 3, 10000);
        scrollToEnd(t);
        auto* screen = qobject_cast<RA5_Mission*>(t.navigator().currentScript());
        QVERIFY(screen);
        // Every mission has its row placed (rows far from the view are built as it comes to them).
        const int all = screen->deferredRows().count();
        QCOMPARE(user_info::mission_dict.size(), all);
        QCOMPARE(screen->deferredRows().built(), all);
        const UiElement drop = t.find(QStringLiteral("DropDown"));
        QTRY_VERIFY(drop.property("count").toInt() > 2);
        const QString tag = drop.property("model").toStringList().value(2);
        QVERIFY(!tag.isEmpty());
        drop.setProperty("currentIndex", 2);
        qobject_cast<RA5_Mission*>(t.navigator().currentScript())->OnValueChange();
        const auto onlyTag = [&] {
            const QList<Mission*> r = rows(t);
            return !r.isEmpty() && r.size() < all &&
                   std::all_of(r.cbegin(), r.cend(), [&](Mission* m) { return m->mission_tag == tag; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(onlyTag(), 10000);
        scrollToEnd(t);
        QCOMPARE(user_info::mission_dict.size(), screen->deferredRows().count());
        QCOMPARE(screen->deferredRows().built(), screen->deferredRows().count());
        scrollToTop(t);
        QVERIFY(t.tap(rows(t).first()->element().find(QStringLiteral("Details_btn"))));
        QVERIFY(t.waitFor(QStringLiteral("RA5_1_Mission_Details")));
        QCOMPARE(t.find(QStringLiteral("Detalis_Box/Tyep/Text")).text(), tag);
        QVERIFY(!t.find(QStringLiteral("Detalis_Box/Title")).text().isEmpty());
    }

    void staffOpenALevelsRewardPage() {
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("teacher01"), QStringLiteral("RAA1_Main")));
        QVERIFY(openFirstDetails(t, QStringLiteral("RAA1_Main")));
        const UiElement first = t.find(QStringLiteral("Date_List")).children().value(0);
        QVERIFY(first);
        QTRY_VERIFY(first.script<Level_Gem>()->started());
        QVERIFY(tap(t, first.find(QStringLiteral("Redeem_Button"))));
        QVERIFY(t.waitFor(QStringLiteral("RA5_2_Mission_Reward")));
        auto* page = qobject_cast<WebPageScreen*>(t.navigator().currentScript());
        QVERIFY(page && page->webView);
        QTRY_VERIFY_WITH_TIMEOUT(page->webView->title() == QLatin1String("Mission reward"), 30000);
        QVERIFY(!t.savePng(QStringLiteral("mission_reward_page")).isEmpty());
    }
};

int main(int argc, char** argv) {
    QuickWebPanel::prepareProcess();
    QGuiApplication app(argc, argv);
    TestMissionsServer t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_missions_server.moc"

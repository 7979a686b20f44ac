// The plan and record screens against the reference server in this process: a demo student
// writes a plan and completes it in two steps, and scrolls a reward history of several pages
// to its end.

#include "EndpointTable.h"
#include "test_demo_env.h"

#include "../server/ServerFixture.h"

#include "CameraPermission.h"
#include "MyPlan.h"
#include "PlanRows.h"
#include "RA11_Record.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"
#include "UiRect.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QString kTick = QStringLiteral("Images/Goal/icon_tick");

struct ServerPlan {
    QString text;
    int complete = -1;
};
} // namespace

class TestPlanRecordServer : public QObject {
    Q_OBJECT
    DemoSchool demo;
    ServerFixture& server = demo.server;

    bool logIn(TestShell& t, const QString& account) {
        // Home fetches the gem kinds that the record rows picture.
        return logInToDemo(t, account, QStringLiteral("RA3_Main")) &&
               QTest::qWaitFor([] { return user_info::gem_dict.size() == 5; }, 10000);
    }

    QList<ServerPlan> serverPlans() const {
        const JsonNode a = server.call(endpointPath(Endpoint::GetPlanning),
                                       server.form({{"user_id", user_info::user_id}}), false, false);
        QList<ServerPlan> out;
        const JsonNode list = a["result"]["message"];
        for (int i = 0; i < list.count(); ++i)
            out.append({list[i]["plan_text"].asText(), list[i]["complete"].asInt()});
        return out;
    }

    // Every record title of the query, page after page, as the server hands them out.
    QStringList serverTitles(const QString& start, const QString& end, int* pages) const {
        QStringList out;
        *pages = 0;
        for (int p = 0; p < 1000; ++p) {
            CatForm f(QStringLiteral("msg"));
            f.AddField(QStringLiteral("user_id"), user_info::user_id);
            f.AddField(QStringLiteral("school_id"), user_info::school_id);
            f.AddField(QStringLiteral("start_time"), start);
            f.AddField(QStringLiteral("end_time"), end);
            f.AddField(QStringLiteral("page"), p);
            const JsonNode a = server.call(endpointPath(Endpoint::RewardPerPage), f, false, false);
            if (!a["success"].asBool()) break;
            if (p == 0) *pages = a["total_page"].asInt();
            for (int i = 0; i < a["result"].count(); ++i)
                out.append(a["result"][i]["title_en"].asText());
        }
        return out;
    }

  private slots:
    void initTestCase() { QVERIFY(demo.start()); }

    void writeAPlanAndCompleteItInTwoSteps() {
        TestShell t;
        QVERIFY(logIn(t, QStringLiteral("student01")));
        const QList<ServerPlan> before = serverPlans();
        QVERIFY(before.size() >= 1 && before.size() < 5);
        QVERIFY(t.open(QStringLiteral("RA15_My_Plan")));
        QTRY_COMPARE(planRows(t).size(), 5);
        QList<MyPlan*> rows = planRows(t);
        QTRY_VERIFY(rows[0]->No_Text && rows[0]->No_Text.text() == QLatin1String("1)"));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i]->No_Text.text(), QStringLiteral("%1)").arg(i + 1));
            const bool held = i < before.size();
            QCOMPARE(rows[i]->MyPlan_Button_1.isShown(), !held);
            QCOMPARE(rows[i]->MyPlan_Button_4.isShown(), held);
            if (!held) continue;
            QCOMPARE(rows[i]->MyPlan_Text.text(), before[i].text);
            QCOMPARE(rows[i]->MyPlan_Button_4.interactable(), before[i].complete < 1);
            QCOMPARE(rows[i]->MyPlan_Button_5.interactable(), before[i].complete < 2);
        }

        // Write in the first empty row.
        MyPlan* row = rows[before.size()];
        const QString text = QStringLiteral("Water the class plants every Monday");
        QVERIFY(tap(t, row->MyPlan_Button_1));
        QTRY_VERIFY(row->MyPlan_InputField.isShown());
        row->MyPlan_InputField.setText(text);
        QVERIFY(tap(t, row->MyPlan_Button_2));
        QTRY_VERIFY(row->MyPlan_Button_4.isShown());
        QCOMPARE(row->MyPlan_Text.text(), text);
        QCOMPARE(row->MyPlan_InputField.isShown(), false);
        QCOMPARE(row->MyPlan_Button_2.isShown(), false);
        QTRY_COMPARE(dialogTexts(t), QStringList{"\"Plan added\""});
        QVERIFY(!row->plan_id.isEmpty());
        QList<ServerPlan> now = serverPlans();
        QCOMPARE(now.size(), before.size() + 1);
        QCOMPARE(now.last().text, text);
        QCOMPARE(now.last().complete, 0);
        QVERIFY(closeDialogs(t));

        // First step, then the second.
        QVERIFY(tap(t, row->MyPlan_Button_4));
        QTRY_COMPARE(row->plan_complete, 1);
        QCOMPARE(row->MyPlan_Button_4.picture(), kTick);
        QCOMPARE(row->MyPlan_Button_4.interactable(), false);
        QCOMPARE(row->MyPlan_Button_5.interactable(), true);
        QCOMPARE(serverPlans().last().complete, 1);
        QVERIFY(closeDialogs(t));
        QVERIFY(tap(t, row->MyPlan_Button_5));
        QTRY_COMPARE(row->plan_complete, 2);
        QCOMPARE(row->MyPlan_Button_5.picture(), kTick);
        QCOMPARE(row->MyPlan_Button_5.interactable(), false);
        QCOMPARE(serverPlans().last().complete, 2);
        QVERIFY(closeDialogs(t));

        // Opened again, the rows come from the server: the new plan with both ticks.
        QVERIFY(t.open(QStringLiteral("RA3_Main")));
        QVERIFY(t.open(QStringLiteral("RA15_My_Plan")));
        QTRY_COMPARE(planRows(t).size(), 5);
        row = planRows(t)[before.size()];
        QTRY_COMPARE(row->MyPlan_Text.text(), text);
        QCOMPARE(row->MyPlan_Button_4.picture(), kTick);
        QCOMPARE(row->MyPlan_Button_5.picture(), kTick);
        QCOMPARE(row->MyPlan_Button_1.isShown(), false);
        QVERIFY(!t.savePng(QStringLiteral("plan_server")).isEmpty());
    }

    void recordsOverSeveralPagesScrolledToTheEnd() {
        TestShell t;
        QVERIFY(logIn(t, QStringLiteral("student01")));
        QVERIFY(t.open(QStringLiteral("RA11_Record")));
        auto* s = qobject_cast<RA11_Record*>(t.navigator().currentScript());
        QVERIFY(s);
        int pages = 0;
        const QStringList titles = serverTitles(s->requestStart(), s->requestEnd(), &pages);
        QVERIFY2(pages >= 3, "the demo student's month runs to several pages");
        QVERIFY(QTest::qWaitFor([&] { return !s->mylock && s->pagesHandled() == pages; }, 15000));
        QTRY_COMPARE(t.find(QStringLiteral("LoadingLabel")).isShown(), false);
        QCOMPARE(t.find(QStringLiteral("DateBox")).isShown(), false);
        QStringList loaded;
        for (const RewardItemData& r : s->pagelist)
            loaded.append(r.title_en);
        QCOMPARE(loaded, titles);

        // The pool is page 0's size and stays so at the end of the list.
        const int boxes = int(s->BoxesInstances.size());
        QVERIFY(boxes > 0 && boxes < titles.size());
        const UiElement list = t.find(QStringLiteral("List"));
        const UiElement view = t.find(QStringLiteral("Record_Scroll"));
        s->setScrollOffset(list.rect()->sizeDelta().y() - view.item()->height());
        s->windowingStep();
        QCOMPARE(s->last_win_end_index, int(titles.size()));
        QCOMPARE(s->last_win_start_index, int(titles.size()) - boxes);
        QCOMPARE(s->BoxesInstances.size(), boxes);
        for (int j = 0; j < boxes; ++j)
            QCOMPARE(s->BoxesInstances[j].find(QStringLiteral("Record_Text")).text(),
                     titles[s->last_win_start_index + j]);
        int under = 0;
        for (const UiElement& c : list.children())
            under += c.name() == QLatin1String("Record_msgbox");
        QCOMPARE(under, boxes);
        QTest::qWait(100);
        QVERIFY(!t.savePng(QStringLiteral("record_server_end")).isEmpty());
    }
};

QTEST_MAIN(TestPlanRecordServer)
#include "test_plan_record_server.moc"

// The plan screen against the loopback server: the five rows from each kind of list answer,
// their places, the completion look, the fields each request sends, and what a refused or
// failed add leaves behind.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Dialogs.h"

#include "MyPlan.h"
#include "UiRect.h"

using namespace home_test;

namespace {
const QString kGet = QString::fromLatin1(endpointPath(Endpoint::GetPlanning));
const QString kAdd = QString::fromLatin1(endpointPath(Endpoint::AddPlanning));
const QString kComplete = QString::fromLatin1(endpointPath(Endpoint::CompletePlanning));
const QString kTick = QStringLiteral("Images/Goal/icon_tick");

QJsonObject plan(const QString& text, const QString& id, int complete) {
    return {{"plan_text", text}, {"plan_id", id}, {"complete", complete}};
}

QList<MyPlan*> rows(TestShell& t) {
    QList<MyPlan*> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (auto* p = c.script<MyPlan>()) out.append(p);
    std::sort(out.begin(), out.end(), [](MyPlan* a, MyPlan* b) { return a->no < b->no; });
    return out;
}

// The field names of a request as they stand in its JSON text (the form packs integer fields
// ahead of text fields, each kind in the order added).
QStringList fieldOrder(const RecordedRequest& r) {
    QStringList names = r.fields.keys();
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return r.json.indexOf(QLatin1Char('"') + a + QLatin1Char('"')) <
               r.json.indexOf(QLatin1Char('"') + b + QLatin1Char('"'));
    });
    return names;
}
} // namespace

class TestMyPlan : public QObject {
    Q_OBJECT
    std::unique_ptr<Env> env;

    // Opens the screen on `answer` and waits until its list request has been handled.
    bool openWith(TestShell& t, const QString& answer) {
        env->server->answerPlain(kGet, answer);
        return t.open(QStringLiteral("RA15_My_Plan")) && env->routineDone(kGet);
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() {
        signIn(QStringLiteral("3"));
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void cleanup() { env.reset(); }

    void rowsFromTheListAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("texts"); // per row; empty: an empty row
        QTest::addColumn<QList<int>>("ticks");  // per row: 0, 1 or 2 steps ticked
        QTest::addColumn<int>("count");
        const QStringList none(5, QString());
        QTest::newRow("two plans") << envelope(true, QJsonObject{{"message", QJsonArray{plan("Read", "7", 0),
                                                                                        plan("Run", "9", 2)}}})
                                   << QStringList{"Read", "Run", "", "", ""} << QList<int>{0, 2, 0, 0, 0} << 5;
        QTest::newRow("first step done") << envelope(true, QJsonObject{{"message", QJsonArray{plan("Sing", "3", 1)}}})
                                         << QStringList{"Sing", "", "", "", ""} << QList<int>{1, 0, 0, 0, 0} << 5;
        QTest::newRow("no list yet") << envelope(false, QJsonValue(), "Unable to get planning") << none
                                     << QList<int>(5, 0) << 5;
        QTest::newRow("other refusal") << envelope(false, QJsonValue(), "Unknown user") << none << QList<int>() << 0;
        QTest::newRow("result empty text") << envelope(true, QJsonValue("")) << none << QList<int>() << 0;
    }
    void rowsFromTheListAnswer() {
        QFETCH(QString, answer);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, ticks);
        QFETCH(int, count);
        TestShell t;
        QVERIFY(openWith(t, answer));
        QTest::qWait(50);
        const QList<MyPlan*> list = rows(t);
        QCOMPARE(list.size(), count);
        for (int i = 0; i < count; ++i) {
            MyPlan* r = list[i];
            QCOMPARE(r->No_Text.text(), QStringLiteral("%1)").arg(i + 1));
            QCOMPARE(r->element().rect()->anchoredPosition().y(), -20.0 - 250.0 * i);
            const bool held = !texts[i].isEmpty();
            QCOMPARE(r->MyPlan_Button_1.isShown(), !held);
            QCOMPARE(r->MyPlan_Button_4.isShown(), held);
            QCOMPARE(r->MyPlan_Button_5.isShown(), held);
            if (held) {
                QCOMPARE(r->MyPlan_Text.text(), texts[i]);
                QCOMPARE(r->MyPlan_Text.color(), QColor(Qt::black));
            } else {
                const QColor grey = r->MyPlan_Text.color(); // stored in 8 bits a channel
                QVERIFY(qAbs(grey.alphaF() - 0.5f) < 0.01f && qAbs(grey.redF() - 50 / 255.0f) < 0.01f);
            }
            QCOMPARE(r->MyPlan_Button_4.picture() == kTick, ticks[i] >= 1);
            QCOMPARE(r->MyPlan_Button_4.interactable(), ticks[i] < 1);
            QCOMPARE(r->MyPlan_Button_5.picture() == kTick, ticks[i] == 2);
            QCOMPARE(r->MyPlan_Button_5.interactable(), ticks[i] < 2);
        }
        QCOMPARE(fieldOrder(env->server->requests(kGet).first()), (QStringList{"user_id", "school_id"}));
    }

    void addShowsTheTypedTextAndSendsItsFields() {
        TestShell t;
        QVERIFY(openWith(t, envelope(false, QJsonValue(), "Unable to get planning")));
        MyPlan* r = rows(t).value(0);
        QVERIFY(r);
        QVERIFY(t.tap(r->find(QStringLiteral("MyPlan_Button_1"))));
        QVERIFY(r->MyPlan_InputField.isShown());
        QVERIFY(t.typeInto(r->MyPlan_InputField, QStringLiteral("Tidy my desk")));
        // The server's own plan text would differ; the row keeps what was typed.
        env->server->answerPlain(kAdd, envelope(true, QJsonObject{{"message", "Plan added"}, {"plan", 42}}));
        QVERIFY(t.tap(r->find(QStringLiteral("MyPlan_Button_2"))));
        QTRY_VERIFY(r->MyPlan_Button_4.isShown());
        QCOMPARE(r->MyPlan_Text.text(), QStringLiteral("Tidy my desk"));
        QVERIFY(!t.savePng("my_plan_saved").isEmpty());
        // The text changes; its colour stays the empty row's grey.
        const QColor grey = r->MyPlan_Text.color();
        QVERIFY(qAbs(grey.alphaF() - 0.5f) < 0.01f && qAbs(grey.redF() - 50 / 255.0f) < 0.01f);
        QCOMPARE(r->plan_id, QStringLiteral("42"));
        QCOMPARE(r->MyPlan_Button_2.isShown(), false);
        QCOMPARE(dialogText(t), QStringLiteral("\"Plan added\""));
        const RecordedRequest add = env->server->requests(kAdd).first();
        QCOMPARE(fieldOrder(add), (QStringList{"complete", "user_id", "school_id", "plan_text"}));
        QCOMPARE(add.field("complete"), QStringLiteral("0"));
        QCOMPARE(add.field("plan_text"), QStringLiteral("Tidy my desk"));

        // The second step straight from a saved plan ticks both.
        env->server->answerPlain(kComplete, envelope(true, QJsonObject{{"message", "Done"}}));
        QVERIFY(closeDialogs(t)); // "Plan added", read and closed
        QVERIFY(t.tap(r->find(QStringLiteral("MyPlan_Button_5"))));
        QTRY_COMPARE(r->plan_complete, 2);
        QCOMPARE(r->MyPlan_Button_4.picture(), kTick);
        QCOMPARE(r->MyPlan_Button_5.picture(), kTick);
        const RecordedRequest done = env->server->requests(kComplete).first();
        QCOMPARE(fieldOrder(done), (QStringList{"complete", "user_id", "school_id", "plan_id"}));
        QCOMPARE(done.field("plan_id"), QStringLiteral("42"));
        QCOMPARE(done.field("complete"), QStringLiteral("2"));
    }

    void refusedOrFailedAddChangesNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dialog"); // empty: no dialog
        QTest::newRow("refused") << 200 << QString();
        QTest::newRow("server error") << 500 << "msg01_3";
    }
    void refusedOrFailedAddChangesNothing() {
        QFETCH(int, status);
        QFETCH(QString, dialog);
        TestShell t;
        QVERIFY(openWith(t, envelope(false, QJsonValue(), "Unable to get planning")));
        MyPlan* r = rows(t).value(1);
        QVERIFY(r);
        QVERIFY(t.tap(r->find(QStringLiteral("MyPlan_Button_1"))));
        QVERIFY(t.typeInto(r->MyPlan_InputField, QStringLiteral("Too long a plan")));
        if (status == 200)
            env->server->answerPlain(kAdd, envelope(false, QJsonValue(), "All five plans are in use"));
        else
            env->server->answerStatus(kAdd, status);
        QVERIFY(t.tap(r->find(QStringLiteral("MyPlan_Button_2"))));
        QVERIFY(env->server->waitForRequests(2));
        QTest::qWait(400);
        QCOMPARE(r->MyPlan_InputField.isShown(), true);
        QCOMPARE(r->MyPlan_Button_4.isShown(), false);
        QCOMPARE(r->plan_id, QString());
        QCOMPARE(dialogText(t), dialog.isEmpty() ? QString() : Language::text(dialog));
    }
};

QTEST_MAIN(TestMyPlan)
#include "test_my_plan.moc"

// The record list against the loopback server: record spaces and box heights, positions, the
// page chain, the window of boxes while scrolling, re-binding, the status line, and a new
// search while the pages of the last one are still arriving.

#include "test_record_env.h"

#include "Records.h"
#include "Shapes.h"

using namespace home_test;
using namespace record_test;

namespace {
const QSize kTall(540, 960), kWide(768, 1024);

float heightOf(const UiElement& e) {
    return float(e.rect()->sizeDelta().y());
}
float posOf(const UiElement& e) {
    return float(e.rect()->anchoredPosition().y());
}
} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // Opens the screen with `first` as every page's answer until told otherwise.
    bool openWith(TestShell& t, const QString& first, int delayMs = 0) {
        env->server->answerPlain(kPerPage, first);
        env->server->delay(kPerPage, delayMs);
        return t.open(QStringLiteral("RA11_Record"));
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() {
        signIn(QStringLiteral("3"));
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void cleanup() { env.reset(); }

    void recordSpaceAndBoxHeight_data() {
        QTest::addColumn<QList<int>>("nums");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("gems");
        QTest::addColumn<int>("extra"); // space beyond the template height
        QTest::newRow("two kinds with a message") << QList<int>{2, 0, -1, 0, 0} << "Well done" << 2 << 140;
        QTest::newRow("two kinds, no message") << QList<int>{2, 0, -1, 0, 0} << QString() << 2 << 140 - 180;
        QTest::newRow("two kinds, empty message") << QList<int>{2, 0, -1, 0, 0} << "" << 2 << 140 - 180;
        QTest::newRow("five kinds with a message") << QList<int>{1, 1, 1, 1, -3} << "All round" << 5 << 350;
        QTest::newRow("none, no message") << QList<int>{0, 0, 0, 0, 0} << QString() << 0 << -180;
    }
    void recordSpaceAndBoxHeight() {
        QFETCH(QList<int>, nums);
        QFETCH(QString, message);
        QFETCH(int, gems);
        QFETCH(int, extra);
        TestShell t;
        QVERIFY(openWith(t, page(QJsonArray{record("One", nums, message), record("Next", {1, 0, 0, 0, 0})}, 1)));
        QVERIFY(pagesDone(t, 1));
        RA11_Record* s = screen(t);
        const double H = templateHeight(QStringLiteral("Record_msgbox"), t);
        const RewardItemData& r = s->pagelist.first();
        QCOMPARE(r.total_gem, gems);
        QCOMPARE(r.my_own_height, float(H + extra - 50));
        QCOMPARE(s->pagelist[1].my_height_pos, float(-(H + extra)));
        // The box page 0 built has the height the list counts with.
        const UiElement box = s->BoxesInstances.first();
        QCOMPARE(heightOf(box), r.my_own_height);
        QCOMPARE(box.find(QStringLiteral("Record_Description")).isShown(), !message.isEmpty());
        QCOMPARE(gemTexts(box).size(), gems);
    }

    void gemRowsReadTheirKeys() {
        TestShell t;
        QVERIFY(openWith(t, page(QJsonArray{record("Mixed", {2, 0, -1, 0, 0}, "Msg")}, 1)));
        QVERIFY(pagesDone(t, 1));
        const UiElement box = screen(t)->BoxesInstances.first();
        QCOMPARE(gemTexts(box), (QStringList{"2 R star", "-1 A star"}));
        const QList<UiElement> rows = box.find(QStringLiteral("List")).children();
        QCOMPARE(rows[0].find(QStringLiteral("Gem_Image")).picture(), user_info::gem_dict.value("R").gem_img);
        QCOMPARE(rows[1].find(QStringLiteral("Gem_Image")).picture(), user_info::gem_dict.value("A").gem_img);
        QCOMPARE(box.find(QStringLiteral("Record_Text")).text(), QStringLiteral("Mixed"));
        QCOMPARE(box.find(QStringLiteral("Description_Text")).text(), QStringLiteral("Msg"));
    }

    void consecutivePositionsAndListHeight() {
        TestShell t;
        const QJsonArray three{record("a", {1, 1, 0, 0, 0}, "m"), record("b", {1, 0, 1, 0, 0}),
                               record("c", {0, 0, 0, 0, 1}, "m")};
        QVERIFY(openWith(t, page(three, 1)));
        QVERIFY(pagesDone(t, 1));
        RA11_Record* s = screen(t);
        const float H = float(templateHeight(QStringLiteral("Record_msgbox"), t));
        const float spaces[3] = {H + 140, H + 140 - 180, H + 70};
        QCOMPARE(s->pagelist[0].my_height_pos, 0.f);
        QCOMPARE(s->pagelist[1].my_height_pos, -spaces[0]);
        QCOMPARE(s->pagelist[2].my_height_pos, -spaces[0] - spaces[1]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(posOf(s->BoxesInstances[i]), s->pagelist[i].my_height_pos);
        QCOMPARE(heightOf(t.find(QStringLiteral("List"))), 40 + spaces[0] + spaces[1] + spaces[2]);
    }

    void pagesFollowOneAnotherAndTheFirstSetsTheBoxes() {
        TestShell t;
        QVERIFY(openWith(t, page(records("r", 10), 3), 300));
        QVERIFY(env->server->waitForRequests(2));
        QVERIFY(pagesDone(t, 1));
        QCOMPARE(t.find(QStringLiteral("LoadingLabel")).isShown(), true);
        QVERIFY(pagesDone(t, 3));
        QCOMPARE(t.find(QStringLiteral("LoadingLabel")).isShown(), false);
        QTest::qWait(400);
        const QList<RecordedRequest> sent = env->server->requests(kPerPage);
        QCOMPARE(sent.size(), 3);
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(sent[p].field("page"), QString::number(p));
            QCOMPARE(sent[p].field("start_time"), sent[0].field("start_time"));
            QCOMPARE(sent[p].field("user_id"), user_info::user_id);
        }
        RA11_Record* s = screen(t);
        QCOMPARE(s->pagelist.size(), 30);
        QCOMPARE(boxCount(t), 10);
        // A later page starts from the last record's position minus its height.
        QCOMPARE(s->pagelist[10].my_height_pos, s->pagelist[9].my_height_pos - s->pagelist[9].my_own_height);
        QCOMPARE(heightOf(t.find(QStringLiteral("List"))), 40 - s->Box_Location);
    }

    void windowFollowsTheScroll() {
        TestShell t(kTall);
        QVERIFY(openWith(t, page(records("r", 10), 3), 300));
        QVERIFY(env->server->waitForRequests(1));
        env->server->answerPlain(kPerPage, page(records("r", 10, 10), 3));
        QVERIFY(env->server->waitForRequests(2));
        env->server->answerPlain(kPerPage, page(records("r", 5, 20), 3)); // page 2: the last five
        QVERIFY(pagesDone(t, 3));
        RA11_Record* s = screen(t);
        QCOMPARE(s->pagelist.size(), 25);
        for (int i = 0; i < 25; ++i)
            QCOMPARE(s->pagelist[i].title_en, QStringLiteral("r%1").arg(i));
        const QList<UiElement> pool = s->BoxesInstances;

        // Record 7 is the first below the offset: records 5 to 14 are bound.
        s->setScrollOffset(-s->pagelist[6].my_height_pos);
        s->windowingStep();
        QCOMPARE(s->last_win_start_index, 5);
        QCOMPARE(s->last_win_end_index, 15);
        for (int j = 0; j < 10; ++j) {
            QCOMPARE(posOf(s->BoxesInstances[j]), s->pagelist[5 + j].my_height_pos);
            QCOMPARE(s->BoxesInstances[j].find(QStringLiteral("Record_Text")).text(), s->pagelist[5 + j].title_en);
        }
        // To the end: records 15 to 24, on the same ten boxes.
        const UiElement view = t.find(QStringLiteral("Record_Scroll"));
        s->setScrollOffset(heightOf(t.find(QStringLiteral("List"))) - view.item()->height());
        s->windowingStep();
        QCOMPARE(s->last_win_start_index, 15);
        QCOMPARE(s->last_win_end_index, 25);
        for (int j = 0; j < 10; ++j) {
            const RewardItemData& r = s->pagelist[15 + j];
            const UiElement box = s->BoxesInstances[j];
            QVERIFY(pool.contains(box));
            QCOMPARE(box.find(QStringLiteral("Record_Text")).text(), r.title_en);
            QCOMPARE(posOf(box), r.my_height_pos);
            QCOMPARE(heightOf(box), r.my_own_height);
            QCOMPARE(gemTexts(box).size(), r.total_gem);
        }
        QCOMPARE(boxCount(t), 10);
        QVERIFY(!t.savePng(QStringLiteral("record_list_end_tall")).isEmpty());
    }

    void reboundBoxDropsTheMessage() {
        TestShell t;
        // Page 0 has messages everywhere, page 1 none.
        QJsonArray withMessages, without;
        for (int i = 0; i < 4; ++i)
            withMessages.append(record(QStringLiteral("m%1").arg(i), {1, 1, 1, 0, 0}, "Kept"));
        for (int i = 0; i < 4; ++i)
            without.append(record(QStringLiteral("n%1").arg(i), {0, 0, 0, 3, 0}));
        QVERIFY(openWith(t, page(withMessages, 2), 300));
        QVERIFY(env->server->waitForRequests(1));
        env->server->answerPlain(kPerPage, page(without, 2));
        QVERIFY(pagesDone(t, 2));
        RA11_Record* s = screen(t);
        const UiElement box = s->BoxesInstances.first();
        QCOMPARE(box.find(QStringLiteral("Record_Description")).isShown(), true);
        s->RelateLayout(4, 8);
        QCOMPARE(s->BoxesInstances.first(), box);
        QCOMPARE(box.find(QStringLiteral("Record_Text")).text(), QStringLiteral("n0"));
        QCOMPARE(box.find(QStringLiteral("Record_Description")).isShown(), false);
        QCOMPARE(gemTexts(box), QStringList{"3 C star"});
        QCOMPARE(heightOf(box), s->pagelist[4].my_own_height);
    }

    void oneStepDownRebindsOnlyTheBoxThatLeft() {
        TestShell t;
        QVERIFY(openWith(t, page(records("r", 10), 3), 200));
        QVERIFY(env->server->waitForRequests(1));
        env->server->answerPlain(kPerPage, page(records("r", 10, 10), 3));
        QVERIFY(pagesDone(t, 3));
        RA11_Record* s = screen(t);
        const UiElement first = s->BoxesInstances[0];
        const UiElement kept = s->BoxesInstances[1];
        const QList<UiElement> keptRows = kept.find(QStringLiteral("List")).children();
        s->RelateLayout(1, 11);
        QCOMPARE(s->BoxesInstances.last(), first);
        QCOMPARE(s->BoxesInstances.first(), kept);
        QCOMPARE(first.find(QStringLiteral("Record_Text")).text(), QStringLiteral("r10"));
        // The box that stayed was not set up again: its gem rows are the same objects.
        QCOMPARE(kept.find(QStringLiteral("List")).children(), keptRows);
        s->RelateLayout(0, 10);
        QCOMPARE(s->BoxesInstances.first(), first);
        QCOMPARE(first.find(QStringLiteral("Record_Text")).text(), QStringLiteral("r0"));
    }

    void statusLine_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("key"); // empty: the status line stays hidden
        QTest::newRow("empty page 0") << page(QJsonArray{}, 1) << 200 << QString();
        QTest::newRow("result empty text") << page(QJsonValue(""), 1) << 200 << "msg04";
        QTest::newRow("no data") << envelope(false, QJsonValue(), "No Data Available") << 200 << "msg04";
        QTest::newRow("other reason") << envelope(false, QJsonValue(), "Database busy") << 200 << "msg03";
        QTest::newRow("server error") << QString() << 500 << "msg01_1";
    }
    void statusLine() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, key);
        TestShell t;
        if (status != 200)
            env->server->answerStatus(kPerPage, status);
        else
            env->server->answerPlain(kPerPage, answer);
        QVERIFY(t.open(QStringLiteral("RA11_Record")));
        QVERIFY(env->routineDone(kPerPage));
        QTRY_VERIFY(!screen(t)->mylock);
        const UiElement line = t.find(QStringLiteral("DateBox"));
        QCOMPARE(line.isShown(), !key.isEmpty());
        if (!key.isEmpty()) QCOMPARE(line.text(), Language::text(key));
        QCOMPARE(boxCount(t), 0);
        QCOMPARE(t.find(QStringLiteral("LoadingLabel")).isShown(), false);
    }

    void laterPageFailureKeepsWhatLoaded() {
        TestShell t;
        QVERIFY(openWith(t, page(records("r", 10), 4), 300));
        QVERIFY(env->server->waitForRequests(1));
        env->server->answerStatus(kPerPage, 502);
        QTRY_COMPARE(t.find(QStringLiteral("DateBox")).text(), Language::text("msg01_1"));
        QTest::qWait(500);
        QCOMPARE(env->server->requests(kPerPage).size(), 2);
        QCOMPARE(screen(t)->pagelist.size(), 10);
        QCOMPARE(boxCount(t), 10);
    }

    void newSearchWhilePagesArriveShowsOnlyItsOwn() {
        TestShell t;
        QVERIFY(openWith(t, page(records("old", 10), 5), 400));
        QVERIFY(env->server->waitForRequests(2)); // page 1 of the first query is on its way
        env->server->answerPlain(kPerPage, page(records("new", 3), 1));
        QVERIFY(t.tap(t.find(QStringLiteral("Search_btn"))));
        QVERIFY(env->server->waitForRequests(3));
        QVERIFY(pagesDone(t, 1));
        QTest::qWait(900); // long past the old page's answer
        RA11_Record* s = screen(t);
        QCOMPARE(env->server->requests(kPerPage).size(), 3);
        QCOMPARE(env->server->requests(kPerPage)[2].field("page"), QStringLiteral("0"));
        QCOMPARE(s->pagelist.size(), 3);
        for (const RewardItemData& r : s->pagelist)
            QVERIFY2(r.title_en.startsWith("new"), qPrintable(r.title_en));
        QCOMPARE(boxCount(t), 3);
        QCOMPARE(t.find(QStringLiteral("LoadingLabel")).isShown(), false);
        QCOMPARE(s->pagesHandled(), 1);
    }

    void looksFinished_data() { bothShapes(kTall, kWide); }
    void looksFinished() {
        QFETCH(QSize, window);
        TestShell t(window);
        QJsonArray list{
            record("Helped a classmate with a very long reading project that went on for weeks", {2, 0, -1, 0, 0},
                   "A long message that keeps going so that it has to wrap onto more than one line in its box "
                   "and then a third line and even more words that must be cut off at the end"),
            record("Late for class", {0, -1, 0, 0, 0}), record("Sports day", {0, 0, 0, 3, 1}, "Great effort!")};
        QVERIFY(openWith(t, page(list, 2)));
        QVERIFY(pagesDone(t, 2));
        QTest::qWait(100);
        const QString shape = window == kTall ? "tall" : "wide";
        QVERIFY(!t.savePng(QStringLiteral("record_") + shape).isEmpty());
        const UiElement title = screen(t)->BoxesInstances.first().find(QStringLiteral("Record_Text"));
        QVERIFY(title.property("truncated").toBool()); // cut with an ellipsis, not spilling out
    }
};

QTEST_MAIN(TestRecordList)
#include "test_record_list.moc"

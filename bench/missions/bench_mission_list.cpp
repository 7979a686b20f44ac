// Building the mission list from one answer of 20, 200 and 2,000 tasks (rows placed, the
// dictionary refilled, every built row's display step run), and re-filtering a full list down to
// one tag's fifth. The rows in and near the view are built with the answer, the rest as the list
// scrolls; BM_ScrollThrough prints what those later rows cost: the list flicked from top to
// bottom one view height per step, the event loop run between steps. Runs offscreen on the real
// screen and row designs.

#include "Memory.h"
#include "TestShell.h"

#include "DeploymentSettings.h"
#include "JsonNode.h"
#include "Language.h"
#include "Mission.h"
#include "RA5_Mission.h"
#include "Records.h"
#include "ScreenOpening.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {
struct Held {
    double heap = 0, rss = 0;
};
std::map<int, Held> gHeld; // rows -> held above the empty screen after a scroll-through

const char16_t* kTags[] = {u"責任", u"禮儀", u"學業", u"活動", u"健康"};

JsonNode answer(int n, int onlyTag = -1) {
    QJsonArray tasks;
    for (int i = 0; i < n; ++i) {
        const int tag = onlyTag >= 0 ? onlyTag : i % 5;
        QJsonArray max, min;
        for (int k = 0; k < 5; ++k) {
            max.append(k <= i % 5 ? 1 + k : 0);
            min.append(0);
        }
        tasks.append(
            QJsonObject{{"task_id", QString::number(i)},
                        {"repeat_mission", i % 3 ? "" : "Every week"},
                        {"tag", QString::fromUtf16(kTags[tag])},
                        {"name", QStringLiteral("Mission number %1 with a name of some length").arg(i)},
                        {"info", QStringLiteral("What to do for mission %1, told in a sentence or two.").arg(i)},
                        {"complete", false},
                        {"open_time", "2026-09-01"},
                        {"close_time", "2027-06-30"},
                        {"reward_min", min},
                        {"reward_max", max},
                        {"mission_level", QJsonArray{}}});
    }
    const QJsonObject env{{"success", true}, {"result", QJsonObject{{"task", tasks}}}};
    return *JsonNode::parseObject(QString::fromUtf8(QJsonDocument(env).toJson(QJsonDocument::Compact)));
}

// Runs what is queued: the rows' display steps and the removal of the old rows.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Screen {
    TestShell shell;
    RA5_Mission* list = nullptr;
    Screen() {
        if (shell.open(QStringLiteral("RA5_Mission")))
            list = qobject_cast<RA5_Mission*>(shell.navigator().currentScript());
        settle();
    }
};

// Made on first use and gone before the application object: a window outliving it crashes.
std::unique_ptr<Screen> theScreen;
Screen& screen() {
    if (!theScreen) theScreen = std::make_unique<Screen>();
    return *theScreen;
}

void timeBuild(benchmark::State& st, const JsonNode& before, const JsonNode& after) {
    Screen& s = screen();
    if (!s.list) {
        st.SkipWithError("the mission list did not open");
        return;
    }
    for (auto _ : st) {
        s.list->showTasks(before, {});
        settle();
        QElapsedTimer t;
        t.start();
        s.list->showTasks(after, {});
        settle();
        // Every row has run its display step, whether or not the event loop got to it.
        for (const UiElement& row : s.list->List.children())
            if (auto* m = row.script<Mission>()) m->startOnce();
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    st.counters["rows"] = double(user_info::mission_dict.size());
    st.counters["built"] = s.list->deferredRows().built();
    if (s.list->deferredRows().count() != int(user_info::mission_dict.size()))
        st.SkipWithError("not every row was placed");
}

void BM_ScrollThrough(benchmark::State& st) {
    const int n = int(st.range(0));
    Screen& s = screen();
    if (!s.list) {
        st.SkipWithError("the mission list did not open");
        return;
    }
    const JsonNode tasks = answer(n);
    const UiElement view = s.list->List.parent().parent(); // the scroll view over the list
    double emptyHeap = 0, emptyRss = 0;
    for (auto _ : st) {
        s.list->showTasks(answer(0), {});
        settle();
        emptyHeap = heapMiB();
        emptyRss = rssMiB();
        s.list->showTasks(tasks, {});
        settle();
        QElapsedTimer t;
        t.start();
        const double page = view.property("height").toDouble();
        const double end = view.property("contentHeight").toDouble() - page;
        for (double y = 0; page > 0; y = std::min(end, y + page)) {
            view.setProperty("contentY", y);
            settle();
            if (y >= end) break;
        }
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        settle();
        gHeld[n] = Held{heapMiB() - emptyHeap, rssMiB() - emptyRss};
        view.setProperty("contentY", 0);
    }
    st.counters["heap_MiB"] = gHeld[n].heap;
    if (s.list->deferredRows().built() != n) st.SkipWithError("scrolling did not build every row");
    st.counters["rows"] = n;
}

void BM_BuildList(benchmark::State& st) {
    const int n = int(st.range(0));
    timeBuild(st, answer(0), answer(n));
}

void BM_Refilter(benchmark::State& st) {
    const int n = int(st.range(0));
    timeBuild(st, answer(n), answer(n / 5, 4));
}

// Five repetitions at each size, timed by hand; the median is among the aggregates printed.
void atEachSize(benchmark::internal::Benchmark* b) {
    b->Arg(20)
        ->Arg(200)
        ->Arg(2000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_BuildList)->Apply(atEachSize);
BENCHMARK(BM_Refilter)->Apply(atEachSize);
BENCHMARK(BM_ScrollThrough)->Apply(atEachSize)->Iterations(1);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // Nothing listens on this loopback port: the screen's own requests fail at once.
    DeploymentSettings d = Deployment::compiledIn();
    d.server_base_plain = d.server_base_secured = d.web_base = QStringLiteral("http://127.0.0.1:9");
    Deployment::install(d);
    RA0_Language::open();
    ScreenOpening::versionCheck = [](QObject*) {};
    user_info::user_id = QStringLiteral("bench");
    user_info::school_id = QStringLiteral("bench-school");
    user_info::identity = QStringLiteral("3");
    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [rows, h] : gHeld)
        std::printf("after scrolling through %d missions: heap %+.1f MiB, RSS %+.1f MiB above the empty screen\n", rows,
                    h.heap, h.rss);
    theScreen.reset();
    return 0;
}

// A ranking answer of 50, 500 and 5,000 students built into rows on both ranking screens, from
// the answer text to rows that show their texts and pictures. The rows in and near the view are
// built with the answer, the rest as the list scrolls; so each size is also scrolled from top to
// bottom, one view height per step with the event loop run between steps, and that time printed
// apart (BM_*Scroll): it is what the rows built later cost. Medians over repetitions.
// Runs offscreen; the screens' own requests go to a closed loopback port and fail at once.

#include "LoopbackServer.h"
#include "TestShell.h"

#include "UiRect.h"

#include "DeploymentSettings.h"
#include "Language.h"
#include "RA8_Ranking_A.h"
#include "RA9_Ranking_B.h"
#include "Records.h"
#include "ScreenOpening.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {
TestShell* shell = nullptr;

double heapMiB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}
// Heap held above the empty screen after a scroll-through, by screen and rows.
std::map<std::pair<std::string, int>, double> gHeld;

QString answer(int n) {
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"ranking", QString::number(i + 1)},
                                {"name_en", QStringLiteral("Student %1").arg(i + 1)},
                                {"class", QStringLiteral("%1%2").arg(4 + i % 3).arg(QChar(u'A' + i % 2))},
                                {"class_num", QString::number(1 + i % 30)},
                                {"gem_num", QString::number(10000 - i)}});
    const QJsonObject user{
        {"name_en", "Student 7"}, {"class", "4A"}, {"class_num", "7"}, {"ranking", "7"}, {"gem_num", "9993"}};
    const QJsonObject envelope{{"success", true}, {"result", QJsonObject{{"user", user}, {"student", list}}}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

// Opens `screen` once and waits until its own (failing) requests are over.
template <class Screen> Screen* open(const QString& screen) {
    if (shell->navigator().currentName() != screen && !shell->open(screen)) return nullptr;
    auto* s = qobject_cast<Screen*>(shell->navigator().currentScript());
    if (!s || !QTest::qWaitFor([&] { return s->rankingsDone >= 1 && s->gradeAnswers >= 1; }, 10000)) return nullptr;
    return s;
}

// The scroll view that holds the list.
UiElement viewOf(const UiElement& list) {
    return list.parent().parent();
}

// Runs the rows' queued steps and the removal of the old rows.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rows the answer should have placed: all of them counted, and the list as high as n rows make it.
bool placedAll(Ranking_Filter* s, int n, double pitch) {
    return s->deferredRows().count() == n && qFuzzyCompare(s->List.rect()->sizeDelta().y(), 40 + pitch * n);
}

// Flicks through the whole list one view height at a time; true when every row got built.
bool scrollThrough(Ranking_Filter* s) {
    const UiElement view = viewOf(s->List);
    const double page = view.property("height").toDouble();
    const double end = view.property("contentHeight").toDouble() - page;
    for (double y = 0; page > 0; y = std::min(end, y + page)) {
        view.setProperty("contentY", y);
        QCoreApplication::processEvents();
        if (y >= end) break;
    }
    view.setProperty("contentY", 0);
    return s->deferredRows().built() == s->deferredRows().count();
}

// Shows `text` on the screen: the rows fill their texts once active; the old rows go with the
// deferred deletes.
template <class Screen> void show(Screen* s, const QString& text) {
    s->showAnswer(text);
    settle();
}

template <class Screen> void buildRows(benchmark::State& st, const char* screen, double pitch) {
    const int n = int(st.range(0));
    Screen* s = open<Screen>(QString::fromLatin1(screen));
    if (!s) {
        st.SkipWithError("the screen did not open");
        return;
    }
    const QString text = answer(n);
    for (auto _ : st)
        show(s, text);
    if (!placedAll(s, n, pitch)) st.SkipWithError("not every row was placed");
    st.counters["rows"] = n;
    st.counters["built"] = s->deferredRows().built();
}

template <class Screen> void scrollRows(benchmark::State& st, const char* screen) {
    const int n = int(st.range(0));
    Screen* s = open<Screen>(QString::fromLatin1(screen));
    if (!s) {
        st.SkipWithError("the screen did not open");
        return;
    }
    const QString text = answer(n);
    bool all = true;
    for (auto _ : st) {
        st.PauseTiming();
        show(s, answer(0));
        const double empty = heapMiB();
        show(s, text);
        st.ResumeTiming();
        all = scrollThrough(s) && all;
        st.PauseTiming();
        settle();
        gHeld[{screen, n}] = heapMiB() - empty;
        st.ResumeTiming();
    }
    if (!all) st.SkipWithError("scrolling did not build every row");
    st.counters["rows"] = n;
}

void BM_GemRankingRows(benchmark::State& st) {
    buildRows<RA8_Ranking_A>(st, "RA8_Ranking_A", 120);
}
void BM_OverallRankingRows(benchmark::State& st) {
    buildRows<RA9_Ranking_B>(st, "RA9_Ranking_B", 140);
}
void BM_GemRankingScroll(benchmark::State& st) {
    scrollRows<RA8_Ranking_A>(st, "RA8_Ranking_A");
}
void BM_OverallRankingScroll(benchmark::State& st) {
    scrollRows<RA9_Ranking_B>(st, "RA9_Ranking_B");
}

// Each size timed with the same settings; `iterations` shows per repetition.
void atEachSize(benchmark::internal::Benchmark* b, int iterations) {
    b->Arg(50)
        ->Arg(500)
        ->Arg(5000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
void built(benchmark::internal::Benchmark* b) {
    atEachSize(b, 3);
}
void scrolled(benchmark::internal::Benchmark* b) {
    atEachSize(b, 1);
}
} // namespace

BENCHMARK(BM_GemRankingRows)->Apply(built);
BENCHMARK(BM_OverallRankingRows)->Apply(built);
BENCHMARK(BM_GemRankingScroll)->Apply(scrolled);
BENCHMARK(BM_OverallRankingScroll)->Apply(scrolled);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toLocal8Bit());
    qputenv("QT_QUICK_BACKEND", qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("software")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    DeploymentSettings settings = Deployment::compiledIn();
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
    settings.server_base_plain = nowhere;
    settings.server_base_secured = nowhere;
    settings.web_base = nowhere;
    Deployment::install(settings);
    ScreenOpening::versionCheck = [](QObject*) {};
    if (Language::Language_Dictionary.isEmpty()) RA0_Language::open();
    user_info::user_id = QStringLiteral("u-7");
    user_info::school_id = QStringLiteral("bench-school");
    user_info::identity = QStringLiteral("3");
    const QStringList keys{"R", "E", "A", "C", "H"};
    for (int i = 0; i < 5; ++i) {
        user_info::gem_name[std::size_t(i)] = keys[i];
        user_info::gem_dict.insert(keys[i], gem_settings(QStringLiteral("Images/Gem/gem_%1").arg(i + 1),
                                                         QStringLiteral("Images/Mission/label_%1").arg(i + 1)));
    }
    auto window = std::make_unique<TestShell>(QSize(540, 960));
    shell = window.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [key, mib] : gHeld)
        std::printf("%s, %d rows scrolled through: heap %+.1f MiB above the empty screen\n", key.first.c_str(),
                    key.second, mib);
    return 0;
}

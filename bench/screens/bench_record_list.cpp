// The reward record list with 10,000 records over 100 pages, offscreen, through the screen's
// own code and designs against the loopback server: how many boxes exist once every page is in,
// what each further record costs in memory, and how long one scroll step that moves the window
// takes. The three figures are printed at the end; the scroll benchmark runs once.

#include "EndpointTable.h"
#include "LoopbackServer.h"
#include "TestShell.h"

#include "Language.h"
#include "RA11_Record.h"
#include "Records.h"
#include "ScreenOpening.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kPages = 100;
constexpr int kPerPage = 100;
const QString kPath = QString::fromLatin1(endpointPath(Endpoint::RewardPerPage));

const char* const kTitles[] = {
    "Class duty of the day", "Helped a classmate with reading", "Duty star handed back after a missed turn",
    "Library manners",       "Sports day: relay team",          "Homework handed in on time all week"};

QString pageAnswer(int page) {
    static const QJsonArray tags{"責任", "禮儀", "學業", "活動", "健康"};
    QJsonArray result;
    for (int i = 0; i < kPerPage; ++i) {
        const int n = page * kPerPage + i;
        QJsonArray nums{0, 0, 0, 0, 0};
        for (int k = 0; k <= n % 3; ++k)
            nums[(n + k) % 5] = (n % 7 == 0 ? -1 : 1) * (1 + k);
        QJsonObject r{{"title_en", QString::fromLatin1(kTitles[n % 6])},
                      {"datetime", QStringLiteral("2026-%1-%2 08:%3:00")
                                       .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                       .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                       .arg(n % 60, 2, 10, QLatin1Char('0'))},
                      {"gem_num", nums},
                      {"gem_name", tags}};
        if (n % 3) r.insert("message", QStringLiteral("Thank you for helping your class, record %1.").arg(n));
        result.append(r);
    }
    const QJsonObject o{{"success", true}, {"result", result}, {"total_page", kPages}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

struct Figures {
    int boxes = -1;
    int pageZeroRecords = kPerPage;
    int records = 0;
    double bytesPerRecord = 0;
    double stepMedianMs = 0;
};
Figures figures;

// One open record screen with every page loaded, shared by the benchmarks.
struct Loaded {
    QTemporaryDir dir;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<TestShell> shell;
    RA11_Record* screen = nullptr;
    bool ok = false;
    // Every box seen under the list, and page 0's boxes, which must all live to the end.
    QSet<QQuickItem*> seen;
    QList<QPointer<QQuickItem>> pageZeroBoxes;

    void noteBoxes() {
        for (const UiElement& c : shell->find(QStringLiteral("List")).children())
            if (c.name() == QLatin1String("Record_msgbox")) seen.insert(c.item());
    }
    // Distinct boxes seen, plus any of page 0's that were destroyed (a new one may reuse its address).
    int boxesCreated() const {
        int gone = 0;
        for (const auto& b : pageZeroBoxes)
            gone += b.isNull();
        return int(seen.size()) + gone;
    }

    Loaded() {
        if (Language::Language_Dictionary.isEmpty()) RA0_Language::open();
        App_Info::Language_code = QStringLiteral("En");
        SettingsStore::setDataDir(dir.path());
        ScreenOpening::versionCheck = [](QObject*) {};
        user_info::user_id = QStringLiteral("30001");
        user_info::school_id = QStringLiteral("0123456789abcdef0123456789abcdef");
        user_info::identity = QStringLiteral("3");
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        server = std::make_unique<LoopbackServer>();
        server->installDeployment(true);
        server->answerPlain(kPath, pageAnswer(0));
        // The server picks its answer as a request comes in; the pause before it answers leaves
        // time to put the next page's answer in place before the app can ask for that page.
        server->delay(kPath, 40);
        shell = std::make_unique<TestShell>(QSize(540, 960));
        if (!shell->open(QStringLiteral("RA11_Record"))) return;
        screen = qobject_cast<RA11_Record*>(shell->navigator().currentScript());
        if (!screen) return;
        // Pages are asked one after another, each right after the last answer.
        for (int p = 0; p < kPages; ++p) {
            if (!QTest::qWaitFor([&] { return server->requests(kPath).size() == p + 1; }, 20000)) return;
            if (p + 1 < kPages) server->answerPlain(kPath, pageAnswer(p + 1));
            if (p == 0) {
                if (!QTest::qWaitFor([&] { return !screen->mylock && screen->pagesHandled() == 1; }, 20000)) return;
                noteBoxes();
                for (QQuickItem* b : std::as_const(seen))
                    pageZeroBoxes.append(b);
            }
        }
        if (!QTest::qWaitFor([&] { return screen->pagesHandled() == kPages; }, 30000)) return;
        QTest::qWait(300);
        figures.records = int(screen->pagelist.size());
        noteBoxes();
        figures.boxes = boxesCreated();
        // Every page arrived once and in order: record n carries its own number.
        bool inOrder = figures.records == kPages * kPerPage;
        for (int n = 0; inOrder && n < figures.records; ++n)
            if (n % 3 && !(inOrder = screen->pagelist[n].description.endsWith(QStringLiteral(" %1.").arg(n))))
                std::fprintf(stderr, "record %d reads \"%s\"\n", n, qPrintable(screen->pagelist[n].description));
        ok = inOrder;
    }
};

// Not a function's static: the screen and its engine must go before the application does.
std::unique_ptr<Loaded> gLoaded;
Loaded& loaded() {
    if (!gLoaded) gLoaded = std::make_unique<Loaded>();
    return *gLoaded;
}

// Scrolls record by record down the list and back up; every step moves the window by one.
void BM_ScrollStep(benchmark::State& st) {
    Loaded& l = loaded();
    RA11_Record* s = l.screen;
    if (!l.ok || s->pagelist.size() != kPages * kPerPage) { // a repetition finds the records let go
        st.SkipWithError("the record list did not load");
        return;
    }
    const int first = 10, last = int(s->pagelist.size()) - kPerPage - 10;
    int k = first, dir = 1;
    std::vector<double> samples;
    samples.reserve(20000);
    for (auto _ : st) {
        k += dir;
        if (k >= last || k <= first) dir = -dir;
        const auto t0 = std::chrono::steady_clock::now();
        s->setScrollOffset(-s->pagelist[k - 1].my_height_pos); // record k is the first below
        s->windowingStep();
        const auto t1 = std::chrono::steady_clock::now();
        const double secs = std::chrono::duration<double>(t1 - t0).count();
        st.SetIterationTime(secs);
        samples.push_back(secs * 1e3);
        if (s->last_win_start_index != k - 2) {
            st.SkipWithError("the window did not follow the scroll");
            return;
        }
    }
    l.noteBoxes();
    figures.boxes = l.boxesCreated();
    std::sort(samples.begin(), samples.end());
    // What the loaded records hold: the heap given back when the list lets them go. (The heap's
    // growth while pages arrive also counts the window's frames and caches, which vary.)
    const std::size_t held = heapInUse();
    { QList<RewardItemData>().swap(s->pagelist); }
    figures.bytesPerRecord = double(held - heapInUse()) / double(figures.records);
    if (!samples.empty()) figures.stepMedianMs = samples[samples.size() / 2];
    st.counters["median_ms"] = figures.stepMedianMs;
    st.counters["boxes"] = figures.boxes;
}
BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("SCHOOLGEMS_CREDENTIALS", "file");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("records loaded: %d over %d pages (page 0: %d)\n", figures.records, kPages, figures.pageZeroRecords);
    std::printf("boxes created: %d (page 0's record count: %d)\n", figures.boxes, figures.pageZeroRecords);
    std::printf("memory per record: %.0f bytes\n", figures.bytesPerRecord);
    std::printf("scroll step that moves the window, median: %.3f ms\n", figures.stepMedianMs);
    std::fflush(stdout);
    gLoaded.reset();
    return figures.boxes == figures.pageZeroRecords ? 0 : 1;
}

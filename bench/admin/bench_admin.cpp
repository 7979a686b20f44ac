// The console's heavy work on SQLite: a roster import of 5,000 new students (every password made
// and derived), the same file again (nothing to write), and the awards report per class, grade
// and staff member over 1,000,000 award rows.
#include "admin/Roster.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/Schema.h"
#include "store/StoreAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {
const QString kSchool = QStringLiteral("bench");

QByteArray roster(int students) {
    QByteArray csv = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";
    for (int i = 0; i < students; ++i) {
        const int grade = 1 + i % 6, cls = (i / 6) % 5;
        csv += "s" + QByteArray::number(i) + ",Student " + QByteArray::number(i) + ",學生" + QByteArray::number(i) +
               ",student,Primary " + QByteArray::number(grade) + "," + QByteArray::number(grade) + char('A' + cls) +
               "," + QByteArray::number(i % 40 + 1) + "," + QByteArray::number(i % 2 + 1) + ",\n";
    }
    return csv;
}

// One password derivation at the stored cost: a sign-in's own price, and the anchor of the
// import's figure (5,000 of these shared over the cores the process may use).
void hashOne(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Password::hash(QStringLiteral("a-password-1")));
}
BENCHMARK(hashOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void importRoster(benchmark::State& state) {
    const QByteArray csv = roster(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Db db(QDir(dir.path()).filePath(QStringLiteral("s.sqlite")));
        createSchema(db);
        state.ResumeTiming();
        const roster::Report r = roster::importCsv(db, kSchool, csv, false, QStringLiteral("bench"));
        if (!r.problems.isEmpty() || r.added.size() != state.range(0)) state.SkipWithError("import failed");
        state.PauseTiming();
        const auto again = roster::importCsv(db, kSchool, csv, false, QStringLiteral("bench"));
        if (again.unchanged.size() != state.range(0)) state.SkipWithError("re-import changed something");
        state.ResumeTiming();
    }
}
BENCHMARK(importRoster)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import against its anchor: 5,000 derivations shared over the cores this process may use
// (its affinity: run it under taskset -c 0 and taskset -c 0,1), each at the price hashOne
// measures alone, taken just before in the same run. Goal: at most 1.05 times that.
void importRosterAgainstHashes(benchmark::State& state) {
    const int students = int(state.range(0));
    const QByteArray csv = roster(students);
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> one;
        for (int i = 0; i < 18; ++i) { // the first three warm the derivation's memory up
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(Password::hash(QStringLiteral("a-password-1")));
            if (i >= 3) one.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        std::sort(one.begin(), one.end());
        // The same derivations run together on every core, with nothing else: what sharing the
        // memory bus costs them, which no import can take back.
        const int together = std::min(cores, Password::kMaxParallel);
        QElapsedTimer shared;
        shared.start();
        {
            std::vector<std::thread> ts;
            for (int w = 0; w < together; ++w)
                ts.emplace_back([] {
                    for (int i = 0; i < 6; ++i)
                        benchmark::DoNotOptimize(Password::hash(QStringLiteral("a-password-1")));
                });
            for (auto& th : ts)
                th.join();
        }
        const double sharedEach = double(shared.nsecsElapsed()) / 1e9 / 6;
        QTemporaryDir dir;
        Db db(QDir(dir.path()).filePath(QStringLiteral("s.sqlite")));
        createSchema(db);
        QElapsedTimer t;
        t.start();
        const roster::Report r = roster::importCsv(db, kSchool, csv, false, QStringLiteral("bench"));
        const double took = double(t.nsecsElapsed()) / 1e9;
        if (!r.problems.isEmpty() || r.added.size() != students) state.SkipWithError("import failed");
        const double anchor = one[one.size() / 2] * students / std::min(cores, Password::kMaxParallel);
        state.counters["ratio"] = took / anchor;
        const double sharedAnchor = sharedEach * students / together;
        state.counters["ratio_shared"] = took / sharedAnchor;
        state.SetLabel(QStringLiteral("%1 cores: import %2 s; hashOne x %3 / cores %4 s: %5x (goal <= 1.05x); "
                                      "the hashes run together alone %6 s: %7x")
                           .arg(cores)
                           .arg(took, 0, 'f', 2)
                           .arg(students)
                           .arg(anchor, 0, 'f', 2)
                           .arg(took / anchor, 0, 'f', 3)
                           .arg(sharedAnchor, 0, 'f', 2)
                           .arg(took / sharedAnchor, 0, 'f', 3)
                           .toStdString());
        state.ResumeTiming();
    }
}
BENCHMARK(importRosterAgainstHashes)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import without the hashes' cost (the cheapest derivation): what the import itself does per
// line, which must grow with the file, not with its square.
void importRosterSerial(benchmark::State& state) {
    const QByteArray csv = roster(int(state.range(0)));
    Password::setCostForTests(1, 8 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Db db(QDir(dir.path()).filePath(QStringLiteral("s.sqlite")));
        createSchema(db);
        state.ResumeTiming();
        const roster::Report r = roster::importCsv(db, kSchool, csv, false, QStringLiteral("bench"));
        if (!r.problems.isEmpty() || r.added.size() != state.range(0)) state.SkipWithError("import failed");
    }
    Password::setCostForTests(Password::kOpsLimit, Password::kMemLimit);
}
BENCHMARK(importRosterSerial)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void reimportRoster(benchmark::State& state) {
    const QByteArray csv = roster(int(state.range(0)));
    QTemporaryDir dir;
    Db db(QDir(dir.path()).filePath(QStringLiteral("s.sqlite")));
    createSchema(db);
    roster::importCsv(db, kSchool, csv, false, QStringLiteral("bench"));
    for (auto _ : state) {
        const auto r = roster::importCsv(db, kSchool, csv, true, QStringLiteral("bench"));
        benchmark::DoNotOptimize(r.unchanged.size());
    }
}
BENCHMARK(reimportRoster)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Awards {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    Awards() {
        db = std::make_unique<Db>(QDir(dir.path()).filePath(QStringLiteral("a.sqlite")));
        createSchema(*db);
        roster::importCsv(*db, kSchool, roster(600).replace(",\n", ",password12\n"), false, QStringLiteral("bench"));
        const QList<Row> students = db->select("SELECT id, class_code FROM users WHERE identity > 2");
        Db::Transaction tx(*db);
        for (int s = 0; s < 20; ++s)
            db->run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc) VALUES (?1, ?2, "
                    "?3, 'x', 2, ?3, ?3)",
                    {QString::number(900000 + s), kSchool, QStringLiteral("staff%1").arg(s)});
        for (int i = 0; i < 1000000; ++i)
            db->run(
                "INSERT INTO records (user_id, title_en, at, g0, g1, g2, g3, g4, awarded_by, source, class_at_award) "
                "VALUES (?1, 'Award', ?2, ?3, ?4, 0, 0, 1, ?5, 'reward', ?6)",
                {students[i % students.size()][0],
                 QStringLiteral("2026-%1-%2 10:00:00")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 i % 3, i % 2, QString::number(900000 + i % 20), students[i % students.size()][1]});
        tx.commit();
    }
};

Awards& awards() {
    static Awards a;
    return a;
}

void awardsReport(benchmark::State& state) {
    static const char* groups[] = {"class", "grade", "staff"};
    const QString by = QLatin1String(groups[state.range(0)]);
    const bool range = state.range(1) != 0;
    Db& db = *awards().db;
    // The third argument: 0 from the totals per day (the store's report), 1 from every record.
    const auto report = state.range(2) ? store::awardReportFromRecords : store::awardReport;
    for (auto _ : state) {
        const auto rows = report(db, kSchool, by, range ? QStringLiteral("2026-03-01") : QString(),
                                 range ? QStringLiteral("2026-05-31") : QString());
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetLabel((by + (range ? QStringLiteral(", three months") : QStringLiteral(", all time")) +
                    (state.range(2) ? QStringLiteral(", from the records") : QStringLiteral(", from the totals")))
                       .toStdString());
}
BENCHMARK(awardsReport)->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

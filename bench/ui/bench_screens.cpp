// Opens every screen in the registry, warm, against the in-process reference server with its
// demo school: signed in as a demo student, then as a demo teacher. For each screen: median
// and 90th percentile from the request to screenOpened, and to the next frame; each opening
// follows a settled screen (see kSettleMs). A screen that
// does not open within the limit is reported as such and skipped. Screens added later join
// by being registered; nothing here names them.
// Flags: --repeats=N (3..50, default 11) warm opens per screen and role.

#include "ScreenRegistry.h"
#include "ScreenTimer.h"
#include "ServerFixture.h"
#include "TestShell.h"

#include "CameraPermission.h"
#include "QuickWebPanel.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "Records.h"
#include "SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace std::chrono_literals;

namespace {
constexpr int kLimitMs = 2000;
// Time left to a screen after its first frame before the next opening: what it builds a frame
// later (the hidden layout, a web view) is then built, and closing it counts in full, as when a
// user looked at it.
constexpr int kSettleMs = 80;
constexpr double kFrameGoalMs = 16.7;
int gRepeats = 11;

class NoCamera : public CameraPermission {
  public:
    QCoro::Task<bool> request() override { co_return false; }
};

struct Role {
    const char* label;
    const char* account;
    const char* home;
};
const Role kRoles[] = {{"student", "student01", "RA3_Main"}, {"teacher", "teacher01", "RAA1_Main"}};

struct Row {
    std::string role, screen;
    bool opened = false, framed = false;
    double cold = 0, openMed = 0, openP90 = 0, frameMed = 0, frameP90 = 0, openCpuMed = 0, frameCpuMed = 0;
};
std::vector<Row> gRows;

TestShell* gShell = nullptr;
const Role* gSignedIn = nullptr;

double pick(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::size_t(q * double(v.size() - 1) + 0.5)];
}

// Through the real splash and login screens, as a user would.
bool signIn(const Role& role) {
    TestShell& t = *gShell;
    if (!t.open(QStringLiteral("RA1_SplashScreen")) || !t.waitFor(QStringLiteral("RA2_Login"))) return false;
    auto* login = qobject_cast<RA2_Login*>(t.navigator().currentScript());
    if (!login) return false;
    login->username_InputField.setText(QString::fromLatin1(role.account));
    login->password_InputField.setText(QStringLiteral("gems-demo"));
    QQuickItem* button = login->login_Button.item();
    if (!button) return false;
    QTest::mouseClick(&t.window(), Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    return t.waitFor(QString::fromLatin1(role.home));
}

void ensureSignedIn(const Role& role) {
    // A screen may sign the user out (the login screen, a password change): sign in again.
    if (gSignedIn == &role && !user_info::user_id.isEmpty()) return;
    gSignedIn = signIn(role) ? &role : nullptr;
    if (!gSignedIn) std::fprintf(stderr, "could not sign in as %s\n", role.account);
}

void BM_Open(benchmark::State& st, const Role* role, QString name) {
    ensureSignedIn(*role);
    Row row{role->label, name.toStdString()};
    TestShell& t = *gShell;
    const OpenTiming cold = timeOpening(t.navigator(), t.window(), name, kLimitMs);
    row.cold = cold.openMs;
    QTest::qWait(kSettleMs);
    std::vector<double> opens, frames, openCpus, frameCpus;
    for (auto _ : st) {
        if (!cold.opened) {
            st.SkipWithError("did not open");
            break;
        }
        const OpenTiming w = timeOpening(t.navigator(), t.window(), name, kLimitMs);
        if (!w.opened) {
            st.SkipWithError("did not open");
            break;
        }
        QTest::qWait(kSettleMs);
        st.SetIterationTime(w.openMs / 1e3);
        opens.push_back(w.openMs);
        openCpus.push_back(w.openCpuMs);
        if (w.framed) {
            frames.push_back(w.frameMs);
            frameCpus.push_back(w.frameCpuMs);
        }
    }
    row.opened = !opens.empty();
    row.framed = !frames.empty();
    row.openMed = pick(opens, 0.5);
    row.openP90 = pick(opens, 0.9);
    row.frameMed = pick(frames, 0.5);
    row.frameP90 = pick(frames, 0.9);
    row.openCpuMed = pick(openCpus, 0.5);
    row.frameCpuMed = pick(frameCpus, 0.5);
    if (row.opened) {
        st.counters["open_med_ms"] = row.openMed;
        st.counters["open_p90_ms"] = row.openP90;
        st.counters["frame_med_ms"] = row.frameMed;
        st.counters["frame_p90_ms"] = row.frameP90;
    }
    gRows.push_back(row);
}

void printTable() {
    // The cpu columns: the UI thread's processor time to screenOpened and to the frame, medians.
    std::printf("\n%-8s %-28s %9s %9s %9s %9s %9s %9s %9s\n", "role", "screen", "cold ms", "open med", "open p90",
                "frame med", "frame p90", "cpu open", "cpu frame");
    int over = 0, closed = 0;
    for (const Row& r : gRows) {
        if (!r.opened) {
            std::printf("%-8s %-28s did not open within %d ms\n", r.role.c_str(), r.screen.c_str(), kLimitMs);
            ++closed;
            continue;
        }
        // The goal is one frame at 60 Hz from the request to the first frame that shows the screen.
        const bool slow = !r.framed || r.frameMed > kFrameGoalMs;
        over += slow;
        std::printf("%-8s %-28s %9.2f %9.2f %9.2f %9s %9s %9.2f %9s%s\n", r.role.c_str(), r.screen.c_str(), r.cold,
                    r.openMed, r.openP90, r.framed ? QByteArray::number(r.frameMed, 'f', 2).constData() : "none",
                    r.framed ? QByteArray::number(r.frameP90, 'f', 2).constData() : "none", r.openCpuMed,
                    r.framed ? QByteArray::number(r.frameCpuMed, 'f', 2).constData() : "none",
                    slow ? "  over 16.7 ms to the frame" : "");
    }
    std::printf("\n%zu openings measured, %d with a first-frame median over %.1f ms, %d did not open\n", gRows.size(),
                over, kFrameGoalMs, closed);
}
} // namespace

int main(int argc, char** argv) {
    // The same conditions as the screen tests: no display, the software renderer, file credentials.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("SCHOOLGEMS_CREDENTIALS")) qputenv("SCHOOLGEMS_CREDENTIALS", "file");
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repeats=", 10) == 0) gRepeats = std::clamp(std::atoi(argv[i] + 10), 3, 50);
    benchmark::Initialize(&argc, argv, nullptr);
    QuickWebPanel::prepareProcess(); // the web pages' screens show real pages
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.info=false\ndefault.info=false")); // one line per opening otherwise

    ServerFixture server;
    QTemporaryDir dataDir;
    NoCamera camera;
    if (!server.start() || !dataDir.isValid()) return 1;
    Deployment::install(server.clientSettings());
    SettingsStore::setDataDir(dataDir.path());
    CameraPermission::install(&camera);
    RA1_SplashScreen::delay = 50ms;

    TestShell shell(QSize(540, 960));
    gShell = &shell;
    for (const Role& role : kRoles)
        for (const QString& name : ScreenRegistry::names())
            benchmark::RegisterBenchmark((std::string(role.label) + "/" + name.toStdString()).c_str(), BM_Open, &role,
                                         name)
                ->Iterations(gRepeats)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    benchmark::Shutdown();
    gShell = nullptr;
    return 0;
}

// Each screen's answer reader, fed through its real routine: the screen opens offscreen against
// the loopback server, which answers one of its opening requests with the input (sealed, or plain
// when the first byte's high bit is set) and its other requests honestly. The first byte's low
// bits pick the screen and request. Afterwards every routine must have ended, overlay closed.
#include "EndpointTable.h"
#include "test_home_env.h"

#include "AppLog.h"
#include "Transport.h"

#include <QGuiApplication>
#include <QNetworkReply>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace home_test;

namespace {
struct Target {
    const char* screen;
    const char* path;
    const char* identity;
    // The screen's other opening requests and an honest answer to each.
    QList<QPair<const char*, const char*>> others;
    bool plainOthers = false;
};

const char* kTypesOk = R"({"success":true,"result":{"product_type":["Stationery"]}})";
const char* kListOk =
    R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","gem_price":[3,0,0,0,0],"stock":4}]}})";
const char* kTaskTypeOk = R"({"success":true,"result":{"type":["學業"]}})";
const char* kTasksOk =
    R"({"success":true,"result":{"task":[{"task_id":"t-1","name":"Read","reward_max":[2,0,0,0,0],"reward_min":[0,0,0,0,0]}]}})";
const char* kGradesOk = R"({"success":true,"result":{"grade":[{"grade_name_en":"P5","grade_id":"g5"}]}})";
const char* kRankOk = R"({"success":true,"result":{"student":[{"ranking":"1","name_en":"Me","gem_num":"9"}]}})";

// The first three keep their numbers, so the seeds of the home and profile screens stay theirs.
// The record list is left out: an answer may ask for any number of further pages.
const Target kTargets[] = {
    {"RA3_Main", endpointPath(Endpoint::UserGems), "3", {}},
    {"RAA1_Main", endpointPath(Endpoint::SchoolGems), "2", {}},
    {"RA10_Info", endpointPath(Endpoint::UserProfile), "3", {}},
    {"RA13_Shop", endpointPath(Endpoint::ProductType), "3", {{endpointPath(Endpoint::Shop), kListOk}}},
    {"RA13_Shop", endpointPath(Endpoint::Shop), "3", {{endpointPath(Endpoint::ProductType), kTypesOk}}},
    {"RA6_Gift", endpointPath(Endpoint::Shop), "3", {{endpointPath(Endpoint::ProductType), kTypesOk}}},
    {"RA5_Mission", endpointPath(Endpoint::Tasks), "3", {{endpointPath(Endpoint::TaskType), kTaskTypeOk}}},
    {"RA5_Mission", endpointPath(Endpoint::TaskType), "3", {{endpointPath(Endpoint::Tasks), kTasksOk}}},
    {"RA15_My_Plan", endpointPath(Endpoint::GetPlanning), "3", {}},
    {"RA8_Ranking_A",
     endpointPath(Endpoint::GemRanking),
     "3",
     {{endpointPath(Endpoint::SchoolGrades), kGradesOk}},
     true},
    {"RA8_Ranking_A", endpointPath(Endpoint::SchoolGrades), "3", {{endpointPath(Endpoint::GemRanking), kRankOk}}},
    {"RA9_Ranking_B",
     endpointPath(Endpoint::TotalRanking),
     "3",
     {{endpointPath(Endpoint::SchoolGrades), kGradesOk}},
     true},
};
constexpr int kTargetCount = int(sizeof(kTargets) / sizeof(kTargets[0]));

// Every routine writes one network log line starting with its path when it ends (an answer that
// is not JSON writes its text first, then a second line that is not counted).
std::atomic<int> routinesEnded{0};
void countRoutineEnds(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && qstrcmp(context.category, "schoolgems.net") == 0 &&
        text.startsWith(QLatin1String("/api/")) && !text.endsWith(QLatin1String(" answer is not a JSON object")))
        ++routinesEnded;
    if (type >= QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

struct World {
    Env env;
    TestShell shell{QSize(540, 960)};
};
World* world = nullptr;

bool settled() {
    return QTest::qWaitFor(
        [] {
            int asked = 0;
            for (const RecordedRequest& r : world->env.server->requests())
                asked += r.path.startsWith(QLatin1String("/api/"));
            const UiElement overlay = Data_MessageBox::MessageBox;
            return asked > 0 && routinesEnded == asked &&
                   Transport::instance()->findChildren<QNetworkReply*>().isEmpty() && !overlay.isShown();
        },
        10000);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    new QGuiApplication(*argc, *argv);
    // The network lines tell when a routine ended; the handler prints only warnings and worse.
    AppLog::setVerbose(true);
    qInstallMessageHandler(countRoutineEnds);
    prepareScreens({"RA2_Login", "RA4_Plan", "RA5_Mission", "RA13_Shop", "RA7_Select_Ranking", "RA11_Record",
                    "RA15_My_Plan", "RAA2_Select_Reward"});
    world = new World;
    if (!world->env.ok()) {
        std::fprintf(stderr, "no loopback server: %s\n", qPrintable(world->env.error()));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Target& t = kTargets[(data[0] & 0x7f) % kTargetCount];
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    LoopbackServer& server = *world->env.server;
    // From a blank screen, so that opening the target waits for a fresh one.
    if (!world->shell.open(QStringLiteral("RA2_Login"))) {
        std::fprintf(stderr, "the blank screen did not open\n");
        std::abort();
    }
    for (const auto& [path, text] : t.others) {
        if (t.plainOthers)
            server.answerPlain(QString::fromLatin1(path), QString::fromUtf8(text));
        else
            server.answerSealed(QString::fromLatin1(path), QString::fromUtf8(text));
    }
    if (data[0] & 0x80)
        server.answerPlain(QString::fromLatin1(t.path), answer);
    else
        server.answerSealed(QString::fromLatin1(t.path), answer);
    server.clearRequests();
    routinesEnded = 0;
    signIn(QString::fromLatin1(t.identity));
    if (!world->shell.open(QString::fromLatin1(t.screen))) {
        std::fprintf(stderr, "the screen did not open\n");
        std::abort();
    }
    if (!settled()) {
        const UiElement overlay = Data_MessageBox::MessageBox;
        std::fprintf(stderr,
                     "%s %s: the routines did not end with the overlay closed (%d requests, %d ended, %d on the wire, "
                     "overlay %s)\n",
                     t.screen, t.path, int(server.requests().size()), int(routinesEnded),
                     int(Transport::instance()->findChildren<QNetworkReply*>().size()),
                     overlay.isShown() ? "shown" : "closed");
        std::abort();
    }
    return 0;
}

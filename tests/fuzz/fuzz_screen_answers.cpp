// Each screen's answer reader, fed through its real routine: the screen opens offscreen against
// the loopback server, which answers its request with the input (sealed, or plain when the first
// byte is odd). The first byte also picks the screen. Afterwards the overlay must be closed.
#include "test_home_env.h"



#include <QGuiApplication>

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
};
const Target kTargets[] = {
    {"RA3_Main", "/api/userProfile/UserGems", "3"},
    {"RAA1_Main", "/api/school/schoolGems", "2"},
    {"RA10_Info", "/api/userProfile", "3"},
};

struct World {
    Env env;
    TestShell shell{QSize(540, 960)};
};
World* world = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LOGGING_RULES", "*.info=false");
    new QGuiApplication(*argc, *argv);
    { TestShell warm; }
    countVersionChecks();
    registerStandIns({"RA2_Login", "RA4_Plan", "RA5_Mission", "RA13_Shop", "RA7_Select_Ranking", "RA11_Record",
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
    const Target& t = kTargets[data[0] % 3];
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    LoopbackServer& server = *world->env.server;
    if (data[0] & 0x80)
        server.answerPlain(QString::fromLatin1(t.path), answer);
    else
        server.answerSealed(QString::fromLatin1(t.path), answer);
    server.clearRequests();
    signIn(QString::fromLatin1(t.identity));
    if (!world->shell.open(QString::fromLatin1(t.screen))) {
        std::fprintf(stderr, "the screen did not open\n");
        std::abort();
    }
    if (!world->env.routineDone(QString::fromLatin1(t.path))) {
        std::fprintf(stderr, "the routine did not end with its overlay closed\n");
        std::abort();
    }
    return 0;
}

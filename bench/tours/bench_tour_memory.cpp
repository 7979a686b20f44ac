// Resident memory over repeated screen tours in one process: a demo-school server started
// beside it (schoolgems-server on loopback), then the student's tour run N times (--tours=N,
// default 4) at one window size, as `schoolgems --tour` runs it. Prints the resident memory and
// the heap in use after each tour, and the growth per tour after the first and after the second
// (the second still fills caches that the first did not reach, e.g. the web view's).

#include "DeploymentSettings.h"
#include "Memory.h"
#include "ProcessMemory.h"
#include "QuickWebPanel.h"
#include "Screens.h"
#include "SettingsStore.h"
#include "Tour.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Resident memory by kind of mapping, from /proc/self/smaps: what grows when the heap does not.
struct Resident {
    double heap = 0, anon = 0, file = 0, other = 0;
};
Resident residentByKind() {
    Resident r;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return r;
    char line[512];
    double* into = &r.other;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long a = 0, b = 0;
        char perms[8] = {};
        unsigned long off = 0, inode = 0;
        char dev[16] = {};
        char name[400] = {};
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %399[^\n]", &a, &b, perms, &off, dev, &inode, name) >= 6) {
            const char* n = name;
            while (*n == ' ')
                ++n;
            if (std::strcmp(n, "[heap]") == 0)
                into = &r.heap;
            else if (*n == '\0')
                into = &r.anon;
            else if (*n == '/')
                into = &r.file;
            else
                into = &r.other;
            continue;
        }
        if (std::strncmp(line, "Rss:", 4) == 0) *into += double(std::atol(line + 4)) / 1024.0;
    }
    std::fclose(f);
    return r;
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemory::keepLargeBlocksReturnable(); // as the app does
    int tours = 4;
    bool kinds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tours=", 8) == 0) tours = std::clamp(std::atoi(argv[i] + 8), 2, 50);
        if (std::strcmp(argv[i], "--kinds") == 0) kinds = true;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    qputenv("SCHOOLGEMS_CREDENTIALS", "file");
    QuickWebPanel::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));

    QTemporaryDir data, out, settings;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(SG_SERVER_BINARY),
                 {"--data", data.path(), "--https-port", "0", "--seed", "demo", "--quiet"});
    QString config;
    while (config.isEmpty() && server.waitForReadyRead(60000))
        while (server.canReadLine()) {
            const QString line = QString::fromUtf8(server.readLine()).trimmed();
            if (line.startsWith(QLatin1String("CLIENT_CONFIG="))) config = line.mid(14);
        }
    if (config.isEmpty()) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    if (const auto error =
            Deployment::installFromArguments({QStringLiteral("bench"), QStringLiteral("--config"), config})) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    SettingsStore::setDataDir(settings.path());
    Screens::registerAll();

    std::vector<double> rss, heap;
    int failed = 0;
    for (int i = 0; i < tours; ++i) {
        TourOptions o;
        o.dir = QDir(out.path()).filePath(QString::number(i));
        o.account = QStringLiteral("student01");
        o.password = QStringLiteral("gems-demo");
        o.sizes = {QSize(540, 960)};
        failed += Tour::run(o) != 0;
        rss.push_back(rssMiB());
        heap.push_back(heapMiB());
        if (kinds) {
            const Resident k = residentByKind();
            std::printf("  resident by kind: [heap] %.1f, anonymous %.1f, files %.1f, other %.1f MiB; heap arenas hold "
                        "%.1f MiB free\n",
                        k.heap, k.anon, k.file, k.other, double(mallinfo2().fordblks) / (1024.0 * 1024.0));
        }
        if (i == 0)
            std::printf("tour 1: RSS %.1f MiB, heap %.1f MiB\n", rss.back(), heap.back());
        else
            std::printf("tour %d: RSS %.1f MiB (%+.2f), heap %.1f MiB (%+.2f)\n", i + 1, rss.back(),
                        rss.back() - rss[rss.size() - 2], heap.back(), heap.back() - heap[heap.size() - 2]);
        std::fflush(stdout);
    }
    ::kill(pid_t(server.processId()), SIGTERM);
    server.waitForFinished(30000);
    const double per = (rss.back() - rss.front()) / double(tours - 1);
    const double perHeap = (heap.back() - heap.front()) / double(tours - 1);
    std::printf("growth per tour after the first: RSS %+.2f MiB, heap %+.2f MiB (%d tours)\n", per, perHeap, tours);
    if (tours > 2)
        std::printf("growth per tour after the second: RSS %+.2f MiB, heap %+.2f MiB\n",
                    (rss.back() - rss[1]) / double(tours - 2), (heap.back() - heap[1]) / double(tours - 2));
    if (failed) std::fprintf(stderr, "%d tours did not reach every stop\n", failed);
    return failed ? 1 : 0;
}

// Resident memory over repeated screen tours in one process: a demo-school server started
// beside it (schoolgems-server on loopback), then the student's tour run N times (--tours=N,
// default 4) at one window size, as `schoolgems --tour` runs it. Prints the resident memory and
// the heap in use after each tour, and the growth per tour after the first and after the second
// (the second still fills caches that the first did not reach, e.g. the web view's).

#include "DeploymentSettings.h"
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
double rssMiB() {
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(f);
    }
    return double(kib) / 1024.0;
}
double heapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
} // namespace

int main(int argc, char** argv) {
    int tours = 4;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--tours=", 8) == 0) tours = std::clamp(std::atoi(argv[i] + 8), 2, 50);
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
    if (const auto error = Deployment::installFromArguments({QStringLiteral("bench"), QStringLiteral("--config"), config})) {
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
        if (i == 0) std::printf("tour 1: RSS %.1f MiB, heap %.1f MiB\n", rss.back(), heap.back());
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

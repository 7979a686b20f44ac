// Process start to first frame, and resident memory at that frame, of the app beside a hello
// Qt Quick program built in the same tree: each started N times in turn (--runs=N, default 15)
// with the same environment, offscreen with the software renderer unless the environment says
// otherwise. Each child says when its first frame is out (SCHOOLGEMS_FIRST_FRAME_PROBE) and is
// killed then, so its tear-down is not counted. Prints the medians and their ratios.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
struct Run {
    double ms = -1;
    long rssKib = -1;
};

Run once(const QString& program, const QStringList& args, const QString& dataDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!env.contains(QStringLiteral("QT_QUICK_BACKEND")))
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("SCHOOLGEMS_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("SCHOOLGEMS_CREDENTIALS"), QStringLiteral("file"));
    env.insert(QStringLiteral("HOME"), dataDir); // no settings of the user's
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    Run r;
    while (p.state() != QProcess::NotRunning || p.canReadLine()) {
        if (!p.canReadLine() && !p.waitForReadyRead(20000)) break;
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.startsWith("FIRST_FRAME")) {
                r.ms = double(t.nsecsElapsed()) / 1e6;
                const int at = line.indexOf("rss_kib=");
                if (at >= 0) r.rssKib = line.mid(at + 8).trimmed().toLong();
                p.kill();
                p.waitForFinished(5000);
                return r;
            }
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return r;
}

template <class T> T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? T() : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 15;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::clamp(std::atoi(argv[i] + 7), 1, 200);
    QTemporaryDir data;
    const QString appBinary = QStringLiteral(SG_APP_BINARY), hello = QStringLiteral(SG_HELLO_BINARY);
    const QStringList appArgs{QStringLiteral("--data"), data.path()};
    std::vector<double> appMs, helloMs;
    std::vector<long> appRss, helloRss;
    // A first start of each warms the file cache; it is not counted.
    once(appBinary, appArgs, data.path());
    once(hello, {}, data.path());
    for (int i = 0; i < runs; ++i) {
        const Run a = once(appBinary, appArgs, data.path());
        const Run h = once(hello, {}, data.path());
        if (a.ms < 0 || h.ms < 0) {
            std::fprintf(stderr, "a program put out no first frame (app %.1f, hello %.1f)\n", a.ms, h.ms);
            return 1;
        }
        appMs.push_back(a.ms);
        helloMs.push_back(h.ms);
        appRss.push_back(a.rssKib);
        helloRss.push_back(h.rssKib);
    }
    const double am = median(appMs), hm = median(helloMs);
    const long ar = median(appRss), hr = median(helloRss);
    std::printf("start to first frame, median of %d: app %.1f ms, hello-QML %.1f ms: %.2fx\n", runs, am, hm, am / hm);
    std::printf("resident memory at the first frame: app %.1f MiB, hello-QML %.1f MiB: %.2fx\n", ar / 1024.0,
                hr / 1024.0, double(ar) / double(hr));
    return 0;
}

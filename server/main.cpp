// schoolgems-server: the reference server for the app, with an optional demo school.
#include "store/Db.h"
#include "http/Log.h"
#include "seed/Seed.h"
#include "http/Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
int usage(const char* why) {
    if (why) std::fprintf(stderr, "schoolgems-server: %s\n", why);
    std::fputs("usage: schoolgems-server [--data DIR] [--database postgresql://...] [--config FILE] [--bind ADDR]\n"
               "                         [--http-port N] [--https-port N]\n"
               "                         [--cert FILE --key FILE] [--seed demo] [--app-version V] [--quiet]\n"
               "  without --database the store is an SQLite file in the data folder; server processes on one\n"
               "  PostgreSQL database share its accounts, gems and sessions\n"
               "  ports 0 pick free ports; the ports in use are printed as HTTPS_PORT=n (and HTTP_PORT=n)\n"
               "  without --http-port there is no plain HTTP listener; with it, it serves only the version check\n"
               "  and the relay's version target\n",
               stderr);
    return 2;
}

bool port(const QString& text, int& out) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n > 65535) return false;
    out = n;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ServerOptions o;
    o.dataDir = QDir::current().filePath(QStringLiteral("schoolgems-data"));
    o.settings = Deployment::compiledIn();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--quiet")) {
            serverlog::setEnabled(false);
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return usage(nullptr);
        if (i + 1 >= args.size()) return usage("an option is missing its value");
        const QString v = args[++i];
        if (a == QLatin1String("--data")) o.dataDir = QDir::current().absoluteFilePath(v);
        else if (a == QLatin1String("--database")) {
            if (!Db::isPostgresAddress(v)) return usage("--database takes a postgresql:// address");
            o.database = v;
        } else if (a == QLatin1String("--bind")) o.bind = v;
        else if (a == QLatin1String("--http-port")) {
            if (!port(v, o.httpPort)) return usage("bad --http-port");
        } else if (a == QLatin1String("--https-port")) {
            if (!port(v, o.httpsPort)) return usage("bad --https-port");
        } else if (a == QLatin1String("--cert")) o.certFile = QDir::current().absoluteFilePath(v);
        else if (a == QLatin1String("--key")) o.keyFile = QDir::current().absoluteFilePath(v);
        else if (a == QLatin1String("--app-version")) o.appVersion = v;
        else if (a == QLatin1String("--seed")) {
            if (v != QLatin1String("demo")) return usage("--seed knows only \"demo\"");
            o.seedDemo = true;
        } else if (a == QLatin1String("--config")) {
            if (auto err = Deployment::load(v, o.settings)) {
                std::fprintf(stderr, "schoolgems-server: %s\n", qPrintable(*err));
                return 2;
            }
        } else {
            return usage("unknown option");
        }
    }

    // Signals go to this thread only, which then stops the listeners in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SchoolServer server(o);
    if (auto err = server.start()) {
        std::fprintf(stderr, "schoolgems-server: %s\n", qPrintable(*err));
        return 1;
    }
    if (server.httpPort() > 0) std::printf("HTTP_PORT=%d\n", server.httpPort());
    std::printf("HTTPS_PORT=%d\nCA_FILE=%s\nCLIENT_CONFIG=%s\n", server.httpsPort(), qPrintable(server.caFile()),
                qPrintable(server.clientConfigFile()));
    if (o.seedDemo)
        std::printf("DEMO_ACCOUNTS=student01..student60 teacher01..teacher05 password %s\n", kDemoPassword);
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}

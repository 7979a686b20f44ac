// schoolgems-server: the reference server for the app, with an optional demo school; or, with a
// verb after the options, one administration task on the same store.
#include "admin/Verbs.h"
#include "http/Log.h"
#include "http/Server.h"
#include "seed/Seed.h"
#include "store/Db.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/stat.h>

namespace {
constexpr char kUsageHint[] = "usage: schoolgems-server [options] [verb [args...]]; see schoolgems-server --help";

int refuse(const QString& why) {
    std::fprintf(stderr, "schoolgems-server: %s\n%s\n", qPrintable(why), kUsageHint);
    return 2;
}

bool port(const QString& text, int& out) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n > 65535) return false;
    out = n;
    return true;
}

struct Cli {
    QCommandLineParser p;
    QCommandLineOption data{
        "data", "The data folder: the SQLite store, certificates and client.json (default: ./schoolgems-data).", "DIR"};
    QCommandLineOption database{"database",
                                "A PostgreSQL store instead of the SQLite file; server processes on one database share "
                                "its accounts, gems and sessions.",
                                "postgresql://..."};
    QCommandLineOption config{"config", "Deployment settings (JSON) instead of the compiled-in ones.", "FILE"};
    QCommandLineOption settings{
        "settings",
        "Server settings: lines \"option = value\" with these options' long names; options on the command line win.",
        "FILE"};
    QCommandLineOption bind{"bind", "The address to listen on (default: 127.0.0.1).", "ADDR"};
    QCommandLineOption httpPort{
        "http-port",
        "A plain HTTP listener, serving only the version check and the relay's version target (default: none).", "N"};
    QCommandLineOption httpsPort{"https-port",
                                 "The HTTPS port (default: 8443); 0 picks a free port. Ports in use are printed as "
                                 "HTTPS_PORT=n and HTTP_PORT=n.",
                                 "N"};
    QCommandLineOption cert{"cert",
                            "The HTTPS certificate chain (PEM), with --key; re-read on SIGHUP (default: the data "
                            "folder's own CA and certificate).",
                            "FILE"};
    QCommandLineOption key{"key", "The certificate's private key (PEM), with --cert.", "FILE"};
    QCommandLineOption seed{"seed", "Seed the demo school once (\"demo\" only).", "demo"};
    QCommandLineOption appVersion{"app-version", "The app version the version check answers (default: this build's).",
                                  "V"};
    QCommandLineOption trustedProxy{"trusted-proxy",
                                    "A proxy whose X-Forwarded-For names the client for the login brake; repeat "
                                    "for more (default: none, every peer is the client).",
                                    "ADDR"};
    QCommandLineOption quiet{"quiet", "No request log on standard error."};
    QCommandLineOption help{QStringList{"h", "help"}, "Show this help and exit."};
    QCommandLineOption version{"version", "Show the version and exit."};

    Cli() {
        p.setApplicationDescription(QStringLiteral(
            "The schoolgems server: the app's API and the staff pages over HTTPS, on an SQLite or PostgreSQL store."));
        p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Everything after the verb is the verb's own, options included.
        p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
        p.addOptions({data, database, config, settings, bind, httpPort, httpsPort, cert, key, seed, appVersion,
                      trustedProxy, quiet, help, version});
        p.addPositionalArgument(QStringLiteral("verb"),
                                QStringLiteral("An administration verb (below) and its arguments."),
                                QStringLiteral("[verb [args...]]"));
    }

    QString helpText() const {
        QString text = p.helpText();
        // The parser names the program by the path it was started with.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: schoolgems-server"));
        return text + QLatin1Char('\n') + verbsHelp();
    }
};

// "name = value" lines (or a bare "name" for a switch) become "--name value" arguments; '#' starts
// a comment line.
std::optional<QString> settingsArguments(const QString& path, QStringList& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read the settings file %1").arg(path);
    int n = 0;
    while (!f.atEnd()) {
        ++n;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name == QLatin1String("settings"))
            return QStringLiteral("%1:%2: expected \"option = value\"").arg(path).arg(n);
        out << QStringLiteral("--") + name;
        if (eq >= 0) out << line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

// Fills the options from the parsed command line; an error line when a value has the wrong form.
// `commandLine`, when the settings file was read into `c`: a repeatable option given there
// replaces the file's list instead of adding to it.
std::optional<QString> options(const Cli& c, ServerOptions& o, const Cli* commandLine) {
    const QCommandLineParser& p = c.p;
    if (p.isSet(c.quiet)) serverlog::setEnabled(false);
    o.dataDir = QDir::current().absoluteFilePath(p.isSet(c.data) ? p.value(c.data) : QStringLiteral("schoolgems-data"));
    o.settings = Deployment::compiledIn();
    if (p.isSet(c.database)) {
        if (!Db::isPostgresAddress(p.value(c.database)))
            return QStringLiteral("--database takes a postgresql:// address");
        o.database = p.value(c.database);
    }
    if (p.isSet(c.bind)) o.bind = p.value(c.bind);
    if (p.isSet(c.httpPort) && !port(p.value(c.httpPort), o.httpPort))
        return QStringLiteral("bad --http-port: a port from 0 to 65535");
    if (p.isSet(c.httpsPort) && !port(p.value(c.httpsPort), o.httpsPort))
        return QStringLiteral("bad --https-port: a port from 0 to 65535");
    if (p.isSet(c.cert)) o.certFile = QDir::current().absoluteFilePath(p.value(c.cert));
    if (p.isSet(c.key)) o.keyFile = QDir::current().absoluteFilePath(p.value(c.key));
    if (p.isSet(c.appVersion)) o.appVersion = p.value(c.appVersion);
    if (p.isSet(c.seed)) {
        if (p.value(c.seed) != QLatin1String("demo")) return QStringLiteral("--seed knows only \"demo\"");
        o.seedDemo = true;
    }
    const bool ownProxies = commandLine && commandLine->p.isSet(commandLine->trustedProxy);
    for (const QString& a : (ownProxies ? commandLine->p : p).values(c.trustedProxy)) {
        const QHostAddress proxy(a.trimmed());
        if (proxy.isNull()) return QStringLiteral("bad --trusted-proxy %1: an IPv4 or IPv6 address").arg(a);
        o.trustedProxies << proxy;
    }
    if (p.isSet(c.config)) {
        if (auto err = Deployment::load(p.value(c.config), o.settings)) return err;
    }
    return std::nullopt;
}

void reloadCertificate(SchoolServer& server) {
    // Said whatever --quiet asks: whoever renewed the pair needs to know it took.
    if (auto err = server.reloadCertificate())
        std::fprintf(stderr, "schoolgems-server: SIGHUP: new certificate refused, the old one keeps serving: %s\n",
                     qPrintable(*err));
    else
        std::fprintf(stderr, "schoolgems-server: SIGHUP: certificate and key read again\n");
    std::fflush(stderr);
}

int serve(const ServerOptions& o) {
    // Signals go to this thread only: SIGINT and SIGTERM stop the listeners in order, letting
    // requests already begun finish; SIGHUP reads the certificate and key again.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);

    SchoolServer server(o);
    if (auto err = server.start()) {
        std::fprintf(stderr, "schoolgems-server: %s\n", qPrintable(*err));
        return 1;
    }
    if (server.httpPort() > 0) std::printf("HTTP_PORT=%d\n", server.httpPort());
    std::printf("HTTPS_PORT=%d\nCA_FILE=%s\nCLIENT_CONFIG=%s\n", server.httpsPort(), qPrintable(server.caFile()),
                qPrintable(server.clientConfigFile()));
    if (o.seedDemo) std::printf("DEMO_ACCOUNTS=student01..student60 teacher01..teacher05 password %s\n", kDemoPassword);
    std::fflush(stdout);
    for (;;) {
        int sig = 0;
        sigwait(&handled, &sig);
        if (sig != SIGHUP) break;
        reloadCertificate(server);
    }
    server.stop();
    return 0;
}

// Serves, or runs the verb the positional words name.
int dispatch(const Cli& c, const Cli* commandLine = nullptr) {
    ServerOptions o;
    if (auto err = options(c, o, commandLine)) return refuse(*err);
    const QStringList words = c.p.positionalArguments();
    if (words.isEmpty()) return serve(o);
    qsizetype taken = 0;
    const Verb* v = findVerb(words, &taken);
    if (!v) return refuse(QStringLiteral("unknown verb '%1'").arg(words.first()));
    // A verb run by hand makes the same files as the server (the data folder, the store, a
    // backup, with password hashes and keys in them): its user's alone, as the server's are.
    ::umask(077);
    return v->run(VerbCall{o, QString::fromLatin1(v->name), words.mid(taken)});
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("schoolgems-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCHOOLGEMS_VERSION));
    const QStringList args = app.arguments();

    Cli cli;
    if (!cli.p.parse(args)) return refuse(cli.p.errorText());
    if (cli.p.isSet(cli.help)) {
        std::fputs(qPrintable(cli.helpText()), stdout);
        return 0;
    }
    if (cli.p.isSet(cli.version)) {
        std::printf("schoolgems-server %s\n", SCHOOLGEMS_VERSION);
        return 0;
    }
    if (!cli.p.isSet(cli.settings)) return dispatch(cli);
    // The file's options go first, so the command line's own win.
    QStringList fromFile;
    if (auto err = settingsArguments(cli.p.value(cli.settings), fromFile)) return refuse(*err);
    Cli withFile;
    if (!withFile.p.parse(QStringList{args.first()} + fromFile + args.mid(1)))
        return refuse(cli.p.value(cli.settings) + QStringLiteral(": ") + withFile.p.errorText());
    return dispatch(withFile, &cli);
}

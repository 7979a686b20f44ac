// The reference server under closed-loop keep-alive load on loopback over HTTPS (its API has
// no plain listener), beside a bare cpp-httplib HTTPS "hello" server with the same certificate
// in the same run and the same connection settings as ours: a thread for every open
// connection, as many requests per connection and the same keep-alive time, TCP_NODELAY. The
// library's defaults (5 requests per connection, a thread per core) would make the bare server
// slower than it can be and hide the gap.
// On SQLite, and on PostgreSQL too under scripts/with-postgres.
// Flags: --clients=N (1..256, default 32), --seconds=S (0.2..10, default 2) per target,
// --rounds=N (1..50, default 5) alternating 1.5-second slices of the read and the bare hello,
// --store=sqlite or --store=postgresql for one store only (default both when a cluster is at hand).

#include "CatEncrypt.h"
#include "CatForm.h"
#include "EndpointTable.h"
#include "JsonNode.h"
#include "LoadClients.h"
#include "http/Listener.h"
#include "http/Log.h"
#include "http/Server.h"
#include "store/Db.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {
int gClients = 32;
double gSeconds = 2;
int gRounds = 5;     // paired hello/read slices per store
double gSlice = 1.5; // seconds per slice
std::string gStore;  // empty: every store at hand
std::map<std::string, LoadResult> gResults;

bool sealedSuccess(const std::string& body) {
    const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(body));
    if (!plain) return false;
    const auto o = JsonNode::parseObject(*plain);
    return o && (*o)["success"].asBool();
}

struct Hello {
    httplib::SSLServer http;
    std::thread thread;
    int port = 0;
    Hello(const std::string& cert, const std::string& key) : http(cert.c_str(), key.c_str()) {
        const ListenerLimits ours = ListenerLimits::defaults();
        http.set_tcp_nodelay(true);
        http.set_keep_alive_max_count(std::size_t(ours.keepAliveMax));
        http.set_keep_alive_timeout(ours.keepAliveMs / 1000);
        const std::size_t threads = std::size_t(std::max(Listener::warmWorkers(), gClients));
        http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        http.Get("/hello",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Hello() {
        http.stop();
        thread.join();
    }
};

void measure(const std::string& name, int port, const LoadRequest& req, const std::string& ca) {
    const LoadResult r = runLoad(port, req, gClients, gSeconds, ca);
    gResults[name] = r;
    std::printf("%-30s %10.0f req/s  p50 %.2f ms  p99 %.2f ms  failed %ld\n", name.c_str(), r.perSecond(), r.p50ms,
                r.p99ms, r.failures);
    std::fflush(stdout);
}

// On a shared machine the load moves within seconds, so a ratio of two figures taken apart
// says as much about the neighbours as about the server: the read and the bare hello take turns
// in slices (shorter ones than 1.5 s mostly measure the connections' warm-up), and the median
// of the per-round ratios is printed as well.
void pairedRounds(const std::string& label, int port, const LoadRequest& read, const QString& dataDir) {
    const QDir d(dataDir);
    Hello bare(d.filePath(QStringLiteral("server.pem")).toStdString(),
               d.filePath(QStringLiteral("server.key")).toStdString());
    if (!bare.http.is_valid()) return;
    const std::string ca = d.filePath(QStringLiteral("ca.pem")).toStdString();
    const LoadRequest hello{"/hello", {}, {}, [](const std::string& b) { return b == "hello"; }, {}};
    std::vector<double> ratios;
    for (int i = 0; i < gRounds; ++i) {
        const LoadResult h = runLoad(bare.port, hello, gClients, gSlice, ca);
        const LoadResult r = runLoad(port, read, gClients, gSlice, ca);
        if (h.perSecond() > 0 && r.failures == 0) ratios.push_back(r.perSecond() / h.perSecond());
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    std::printf("read endpoint on %s against the bare server, %zu alternating rounds of %.1f s: median %.3fx "
                "(lowest %.3fx, highest %.3fx)\n",
                label.c_str(), ratios.size(), gSlice, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    std::fflush(stdout);
}

void parseFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench_server_load [--clients=N] [--seconds=S] [--rounds=N] [--store=sqlite|postgresql]\n"
                "PostgreSQL is measured under scripts/with-postgres (SCHOOLGEMS_TEST_POSTGRES).\n");
            std::exit(0);
        }
        if (std::strncmp(argv[i], "--clients=", 10) == 0) gClients = std::clamp(std::atoi(argv[i] + 10), 1, 256);
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) gSeconds = std::clamp(std::atof(argv[i] + 10), 0.2, 10.0);
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) gRounds = std::clamp(std::atoi(argv[i] + 9), 1, 50);
        if (std::strncmp(argv[i], "--store=", 8) == 0) gStore = argv[i] + 8;
    }
}
} // namespace

int main(int argc, char** argv) {
    parseFlags(argc, argv);
    Deployment::install(Deployment::compiledIn());
    serverlog::setEnabled(false); // the console would measure the terminal, not the sockets

    QTemporaryDir dir;
    const QString school = Deployment::current().school_id;
    CatForm login(QStringLiteral("msg"));
    login.AddField(QStringLiteral("school_id"), school);
    login.AddField(QStringLiteral("user_name"), QStringLiteral("student01"));
    login.AddField(QStringLiteral("user_password"), QStringLiteral("gems-demo"));
    const FormBody loginBody = login.form(true);
    const LoadRequest loginReq{endpointPath(Endpoint::Login),
                               loginBody.body.toStdString(),
                               loginBody.contentType.toStdString(),
                               sealedSuccess,
                               {}};
    // One server at a time on its own store, measured with the read and the login.
    auto serve = [&](const QString& database, const std::string& label) -> bool {
        ServerOptions o;
        o.httpsPort = 0;
        o.dataDir = dir.path();
        o.database = database;
        o.settings = Deployment::compiledIn();
        o.seedDemo = true;
        SchoolServer server(o);
        if (const auto err = server.start()) {
            std::fprintf(stderr, "server did not start: %s\n", qPrintable(*err));
            return false;
        }
        // The read endpoint needs the student's id and session, from one login.
        const std::string ca = server.caFile().toStdString();
        httplib::Client c("https://127.0.0.1:" + std::to_string(server.httpsPort()));
        c.set_ca_cert_path(ca.c_str());
        c.enable_server_certificate_verification(true);
        auto answer = c.Post(endpointPath(Endpoint::Login), loginReq.body, loginReq.contentType.c_str());
        const auto plain = answer ? CatEncrypt::try_decrypt(QString::fromStdString(answer->body)) : std::nullopt;
        const auto lo = plain ? JsonNode::parseObject(*plain) : std::nullopt;
        if (!lo || !(*lo)["success"].asBool()) {
            std::fprintf(stderr, "demo login failed\n");
            return false;
        }
        CatForm profile(QStringLiteral("msg"));
        profile.AddField(QStringLiteral("school_id"), school);
        profile.AddField(QStringLiteral("user_id"), (*lo)["result"]["user_id"].asText());
        const FormBody profileBody = profile.form(true);
        LoadRequest readReq{endpointPath(Endpoint::UserProfile),
                            profileBody.body.toStdString(),
                            profileBody.contentType.toStdString(),
                            sealedSuccess,
                            {}};
        const std::string setCookie = answer->get_header_value("Set-Cookie");
        readReq.cookie = setCookie.substr(0, setCookie.find(';'));
        measure("userProfile_" + label, server.httpsPort(), readReq, ca);
        measure("login_" + label, server.httpsPort(), loginReq, ca);
        pairedRounds(label, server.httpsPort(), readReq, dir.path());
        server.stop();
        return true;
    };

    std::printf("%d keep-alive clients, %.1f s per target\n", gClients, gSeconds);
    if ((gStore.empty() || gStore == "sqlite") && !serve(QString(), "sqlite")) return 1;
    // PostgreSQL as well when a cluster is at hand (scripts/with-postgres bench/bench_server_load).
    const QString admin = qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES");
    if (!admin.isEmpty() && (gStore.empty() || gStore == "postgresql")) {
        const QString name = QStringLiteral("sg_bench_load_%1").arg(QCoreApplication::applicationPid());
        Db(admin).exec(("CREATE DATABASE " + name).toUtf8().constData());
        QString address = admin;
        const qsizetype query = address.indexOf(QLatin1Char('?'));
        const qsizetype path = address.indexOf(QLatin1Char('/'), address.indexOf(QLatin1String("://")) + 3);
        address = address.left(path) + QLatin1Char('/') + name + (query < 0 ? QString() : address.mid(query));
        const bool ok = serve(address, "postgresql");
        Db(admin).exec(("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").toUtf8().constData());
        if (!ok) return 1;
    }

    const std::string cert = QDir(dir.path()).filePath(QStringLiteral("server.pem")).toStdString();
    const std::string key = QDir(dir.path()).filePath(QStringLiteral("server.key")).toStdString();
    const std::string ca = QDir(dir.path()).filePath(QStringLiteral("ca.pem")).toStdString();
    Hello bare(cert, key);
    if (!bare.http.is_valid()) {
        std::fprintf(stderr, "the bare server cannot load the certificate\n");
        return 1;
    }
    const LoadRequest helloReq{"/hello", {}, {}, [](const std::string& b) { return b == "hello"; }, {}};
    measure("bare_hello", bare.port, helloReq, ca);

    std::printf("\n%-30s %10s %9s %9s %7s\n", "target", "req/s", "p50 ms", "p99 ms", "failed");
    for (const auto& [name, r] : gResults)
        std::printf("%-30s %10.0f %9.2f %9.2f %7ld\n", name.c_str(), r.perSecond(), r.p50ms, r.p99ms, r.failures);
    for (const char* label : {"sqlite", "postgresql"}) {
        const std::string read = std::string("userProfile_") + label;
        if (gResults.count("bare_hello") && gResults.count(read))
            std::printf("read endpoint on %s against the bare server with the same settings: %.3fx of its req/s\n",
                        label, gResults[read].perSecond() / gResults["bare_hello"].perSecond());
    }
    return 0;
}

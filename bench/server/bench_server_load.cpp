// The reference server under closed-loop keep-alive load on loopback over HTTPS (its API has
// no plain listener), beside a bare cpp-httplib HTTPS "hello" server with the same certificate
// in the same run: once with the library's defaults and once with TCP_NODELAY, so a
// server-side socket delay shows as the gap between the two.
// Flags: --clients=N (1..256, default 32), --seconds=S (0.2..10, default 2) per target.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "JsonNode.h"
#include "LoadClients.h"
#include "http/Log.h"
#include "http/Server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <chrono>
#include <thread>

namespace {
int gClients = 32;
double gSeconds = 2;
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
    Hello(bool nodelay, const std::string& cert, const std::string& key) : http(cert.c_str(), key.c_str()) {
        http.set_tcp_nodelay(nodelay);
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Hello() {
        http.stop();
        thread.join();
    }
};

void measure(benchmark::State& st, const std::string& name, int port, const LoadRequest& req, const std::string& ca) {
    for (auto _ : st) {
        const LoadResult r = runLoad(port, req, gClients, gSeconds, ca);
        st.SetIterationTime(r.seconds);
        gResults[name] = r;
        st.counters["req_per_s"] = r.perSecond();
        st.counters["p50_ms"] = r.p50ms;
        st.counters["p99_ms"] = r.p99ms;
        st.counters["failed"] = double(r.failures);
        if (r.requests == 0) st.SkipWithError("no request was answered");
    }
}

void parseFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--clients=", 10) == 0) gClients = std::clamp(std::atoi(argv[i] + 10), 1, 256);
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) gSeconds = std::clamp(std::atof(argv[i] + 10), 0.2, 10.0);
    }
}
} // namespace

int main(int argc, char** argv) {
    parseFlags(argc, argv);
    benchmark::Initialize(&argc, argv, nullptr);
    Deployment::install(Deployment::compiledIn());
    serverlog::setEnabled(false); // the console would measure the terminal, not the sockets

    QTemporaryDir dir;
    ServerOptions o;
    o.httpsPort = 0;
    o.dataDir = dir.path();
    o.settings = Deployment::compiledIn();
    o.seedDemo = true;
    SchoolServer server(o);
    if (const auto err = server.start()) {
        std::fprintf(stderr, "server did not start: %s\n", qPrintable(*err));
        return 1;
    }
    const QString school = Deployment::current().school_id;
    CatForm login(QStringLiteral("msg"));
    login.AddField(QStringLiteral("school_id"), school);
    login.AddField(QStringLiteral("user_name"), QStringLiteral("student01"));
    login.AddField(QStringLiteral("user_password"), QStringLiteral("gems-demo"));
    const FormBody loginBody = login.form(true);
    LoadRequest loginReq{"/api/login", loginBody.body.toStdString(), loginBody.contentType.toStdString(), sealedSuccess, {}};

    // The read endpoint needs the student's id and session, from one login.
    const std::string ca = server.caFile().toStdString();
    const std::string base = "https://127.0.0.1:" + std::to_string(server.httpsPort());
    httplib::Client c(base);
    c.set_ca_cert_path(ca.c_str());
    c.enable_server_certificate_verification(true);
    auto answer = c.Post("/api/login", loginReq.body, loginReq.contentType.c_str());
    const auto plain = answer ? CatEncrypt::try_decrypt(QString::fromStdString(answer->body)) : std::nullopt;
    const auto lo = plain ? JsonNode::parseObject(*plain) : std::nullopt;
    if (!lo || !(*lo)["success"].asBool()) {
        std::fprintf(stderr, "demo login failed\n");
        return 1;
    }
    CatForm profile(QStringLiteral("msg"));
    profile.AddField(QStringLiteral("school_id"), school);
    profile.AddField(QStringLiteral("user_id"), (*lo)["result"]["user_id"].asText());
    const FormBody profileBody = profile.form(true);
    LoadRequest readReq{"/api/userProfile", profileBody.body.toStdString(), profileBody.contentType.toStdString(), sealedSuccess, {}};
    const std::string setCookie = answer->get_header_value("Set-Cookie");
    readReq.cookie = setCookie.substr(0, setCookie.find(';'));

    const std::string cert = QDir(dir.path()).filePath(QStringLiteral("server.pem")).toStdString();
    const std::string key = QDir(dir.path()).filePath(QStringLiteral("server.key")).toStdString();
    Hello bare(false, cert, key), bareNodelay(true, cert, key);
    if (!bare.http.is_valid() || !bareNodelay.http.is_valid()) {
        std::fprintf(stderr, "the bare server cannot load the certificate\n");
        return 1;
    }
    LoadRequest helloReq{"/hello", {}, {}, [](const std::string& b) { return b == "hello"; }, {}};
    std::printf("%d keep-alive clients, %.1f s per target\n", gClients, gSeconds);
    const int sp = server.httpsPort();
    auto reg = [&ca](const char* name, int port, LoadRequest req) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { measure(st, name, port, req, ca); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    reg("BM_BareHello_defaults", bare.port, helloReq);
    reg("BM_BareHello_nodelay", bareNodelay.port, helloReq);
    reg("BM_Server_userProfile", sp, readReq);
    reg("BM_Server_login", sp, loginReq);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-24s %10s %9s %9s %7s\n", "target", "req/s", "p50 ms", "p99 ms", "failed");
    for (const auto& [name, r] : gResults)
        std::printf("%-24s %10.0f %9.2f %9.2f %7ld\n", name.c_str(), r.perSecond(), r.p50ms, r.p99ms, r.failures);
    if (gResults.count("BM_BareHello_defaults") && gResults.count("BM_BareHello_nodelay") && gResults.count("BM_Server_userProfile")) {
        const double bareBest = std::max(gResults["BM_BareHello_defaults"].perSecond(), gResults["BM_BareHello_nodelay"].perSecond());
        std::printf("\nread endpoint against the faster bare server: %.2fx of its req/s\n",
                    gResults["BM_Server_userProfile"].perSecond() / bareBest);
    }
    benchmark::Shutdown();
    server.stop();
    return 0;
}

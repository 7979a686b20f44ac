// Purchases per second with 1, 2 and 4 server processes on one PostgreSQL database, beside one
// process on SQLite: schoolgems-server binaries on loopback, each row with its own freshly
// seeded store, and closed-loop clients each buying as its own student at one of the processes
// in turn. Each row runs twice: every client buying the same product (one hot row that every
// purchase must lock in turn), then each client its own product of the shop. Without SCHOOLGEMS_TEST_POSTGRES it runs
// itself again under scripts/with-postgres, which starts and removes a throwaway cluster. Flags: --clients=N (1..256,
// default 50), --seconds=S (0.5..20, default 3) per row.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "DeploymentSettings.h"
#include "EndpointTable.h"
#include "JsonNode.h"
#include "LoadClients.h"
#include "seed/Seed.h"
#include "store/Db.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
int gClients = 50;
double gSeconds = 3;

bool sealedSuccess(const std::string& body) {
    const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(body));
    if (!plain) return false;
    const auto o = JsonNode::parseObject(*plain);
    return o && (*o)["success"].asBool();
}

struct Process {
    std::unique_ptr<QProcess> p;
    int https = 0;
    std::string ca;
};

Process launch(const QString& data, const QString& database) {
    Process r;
    r.p = std::make_unique<QProcess>();
    r.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{"--data", data, "--https-port", "0", "--seed", "demo", "--quiet"};
    if (!database.isEmpty()) args << "--database" << database;
    r.p->start(QStringLiteral(SG_SERVER_BINARY), args);
    while (r.p->waitForReadyRead(60000) || r.p->state() == QProcess::Running) {
        while (r.p->canReadLine()) {
            const QString line = QString::fromUtf8(r.p->readLine()).trimmed();
            if (line.startsWith(QLatin1String("HTTPS_PORT="))) r.https = line.mid(11).toInt();
            if (line.startsWith(QLatin1String("CA_FILE="))) r.ca = line.mid(8).toStdString();
        }
        if (r.https && !r.ca.empty()) break;
        if (r.p->state() != QProcess::Running) break;
    }
    return r;
}

void stop(Process& r) {
    if (r.p->state() == QProcess::NotRunning) return;
    ::kill(pid_t(r.p->processId()), SIGTERM);
    r.p->waitForFinished(30000);
}

FormBody form(std::initializer_list<std::pair<const char*, QString>> fields) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    for (const auto& [k, v] : fields)
        f.AddField(QString::fromLatin1(k), v);
    return f.form(true);
}

std::string login(const Process& at, int student) {
    httplib::Client c("https://127.0.0.1:" + std::to_string(at.https));
    c.set_ca_cert_path(at.ca.c_str());
    c.enable_server_certificate_verification(true);
    const FormBody b = form({{"user_name", QStringLiteral("student%1").arg(student, 2, 10, QLatin1Char('0'))},
                             {"user_password", QString::fromLatin1(kDemoPassword)}});
    auto r = c.Post(endpointPath(Endpoint::Login), b.body.toStdString(), b.contentType.constData());
    if (!r || !sealedSuccess(r->body)) return {};
    const std::string cookie = r->get_header_value("Set-Cookie");
    return cookie.substr(0, cookie.find(';'));
}

struct Measured {
    std::string store;
    int processes = 0;
    LoadResult hot, spread;
    long stored = 0; // purchases the store holds afterwards, to match the answered ones
};

// The same address with another database name.
QString withDatabase(const QString& address, const QString& name) {
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    const QString base = query < 0 ? address : address.left(query);
    const QString rest = query < 0 ? QString() : address.mid(query);
    const qsizetype path = base.indexOf(QLatin1Char('/'), scheme + 3);
    return (path < 0 ? base : base.left(path)) + QLatin1Char('/') + name + rest;
}

std::optional<Measured> measure(const std::string& storeName, int processes, const QString& admin, int round) {
    QTemporaryDir data;
    QString database, where = QDir(data.path()).filePath(QStringLiteral("schoolgems.sqlite"));
    const QString dbName = QStringLiteral("sg_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(round);
    if (!admin.isEmpty()) {
        Db(admin).exec(("CREATE DATABASE " + dbName).toUtf8().constData());
        database = where = withDatabase(admin, dbName);
    }
    std::vector<Process> servers;
    for (int i = 0; i < processes; ++i) {
        servers.push_back(launch(data.path(), database)); // the first migrates and seeds
        if (servers.back().https <= 0) {
            std::fprintf(stderr, "server %d did not start\n", i + 1);
            for (Process& s : servers)
                stop(s);
            return std::nullopt;
        }
    }
    Measured row{storeName, processes, {}, {}, 0};
    {
        Db db(where);
        // Products that never run out and buyers who never run dry: the rows measure the
        // purchase path itself.
        db.run("UPDATE products SET stock = 1000000000, price = 1, once = 0");
        db.run("UPDATE users SET g0 = 1000000000 WHERE identity > 2");
        QList<qint64> products;
        for (const Row& r : db.select("SELECT id FROM products ORDER BY id"))
            products << r[0].toLongLong();
        const long before = long(db.one("SELECT COUNT(*) FROM purchases")[0].toLongLong());
        std::vector<std::string> cookies;
        for (int i = 0; i < gClients; ++i) {
            // Signed in at another process than the one it buys at, where there is one.
            cookies.push_back(login(servers[std::size_t((i + 1) % processes)], i % 60 + 1));
            if (cookies.back().empty()) std::fprintf(stderr, "login of student %d failed\n", i % 60 + 1);
        }
        auto clients = [&](bool spread) {
            std::vector<LoadTarget> out;
            for (int i = 0; i < gClients; ++i) {
                const Process& at = servers[std::size_t(i % processes)];
                const qint64 product = products[spread ? i % products.size() : 0];
                const FormBody b = form({{"user_id", QString::number(30000 + i % 60 + 1)},
                                         {"product_id", QString::number(product)},
                                         {"type", QStringLiteral("coupon")},
                                         {"gem_num", QStringLiteral("{1,0,0,0,0}")}});
                out.push_back({at.https,
                               LoadRequest{endpointPath(Endpoint::BuyItem), b.body.toStdString(),
                                           b.contentType.toStdString(), sealedSuccess, cookies[std::size_t(i)]},
                               at.ca});
            }
            return out;
        };
        row.hot = runLoadEach(clients(false), gSeconds);
        row.spread = runLoadEach(clients(true), gSeconds);
        row.stored = long(db.one("SELECT COUNT(*) FROM purchases")[0].toLongLong()) - before;
    }
    for (Process& s : servers)
        stop(s);
    if (!admin.isEmpty()) Db(admin).exec(("DROP DATABASE IF EXISTS " + dbName + " WITH (FORCE)").toUtf8().constData());
    return row;
}

void parseFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--clients=", 10) == 0) gClients = std::clamp(std::atoi(argv[i] + 10), 1, 256);
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) gSeconds = std::clamp(std::atof(argv[i] + 10), 0.5, 20.0);
    }
}
} // namespace

int main(int argc, char** argv) {
    const QString admin = qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES");
    if (admin.isEmpty()) {
        // A cluster of our own for the run, removed afterwards.
        std::vector<char*> again{const_cast<char*>(SG_SOURCE_DIR "/scripts/with-postgres"), argv[0]};
        for (int i = 1; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execv(again[0], again.data());
        std::perror("scripts/with-postgres");
        return 1;
    }
    QCoreApplication app(argc, argv);
    parseFlags(argc, argv);
    Deployment::install(Deployment::compiledIn());
    std::printf("purchases: %d closed-loop clients on loopback over HTTPS, %.1f s per row, %u cores\n", gClients,
                gSeconds, std::thread::hardware_concurrency());
    std::fflush(stdout);
    std::vector<Measured> rows;
    int round = 0;
    if (auto r = measure("sqlite", 1, {}, ++round)) rows.push_back(*r);
    for (int n : {1, 2, 4})
        if (auto r = measure("postgresql", n, admin, ++round)) rows.push_back(*r);

    std::printf("\n%-11s %5s | %-28s | %-28s | %7s %9s %8s\n", "", "", "one product for all clients",
                "a product of each client's", "", "answered", "");
    std::printf("%-11s %5s | %12s %7s %7s | %12s %7s %7s | %7s %9s %8s\n", "store", "procs", "purchases/s", "p50 ms",
                "p99 ms", "purchases/s", "p50 ms", "p99 ms", "failed", "purchases", "stored");
    for (const Measured& r : rows)
        std::printf("%-11s %5d | %12.0f %7.2f %7.2f | %12.0f %7.2f %7.2f | %7ld %9ld %8ld\n", r.store.c_str(),
                    r.processes, r.hot.perSecond(), r.hot.p50ms, r.hot.p99ms, r.spread.perSecond(), r.spread.p50ms,
                    r.spread.p99ms, r.hot.failures + r.spread.failures, r.hot.requests + r.spread.requests, r.stored);
    return rows.size() == 4 ? 0 : 1;
}

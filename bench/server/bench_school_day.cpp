// A school day, compressed into a few minutes, against schoolgems-server binaries on loopback:
// a school of 2,000 students and 100 staff (the roster import's own function, at the full
// password cost), 10 kiosks and 20 products. The morning's sign-ins of every account; then the
// day: awards through the reward page (a class listed, then three of its students ticked), kiosk
// scans, a lunchtime rush of 500 purchases in a minute, and the office's console pages, with one
// report at the end. Requests are sent on a schedule (open loop) by a pool of clients, and each
// one's latency runs from when it was due, so a server that falls behind shows it. Once on
// SQLite with one process and once on PostgreSQL with two (each client keeps to one process).
// Printed per kind of request: p50 and p99 latency, the rate held, errors; then whether every
// answered award and purchase is stored and nothing else. Goal on 2 cores: p99 <= 100 ms.
// Without SCHOOLGEMS_TEST_POSTGRES it runs itself again under scripts/with-postgres.
// Flags: --day=S (20..600, default 75) seconds of the day after the morning, --morning=S (10..300,
// default 45), --store=sqlite|postgresql for one only.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "DeploymentSettings.h"
#include "EndpointTable.h"
#include "JsonNode.h"
#include "admin/Roster.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreKiosk.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
double gDay = 75, gMorning = 45;
std::string gStore;
constexpr int kStudents = 2000, kStaff = 100, kKiosks = 10, kProducts = 20, kRush = 500, kWorkers = 48;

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

QString withDatabase(const QString& address, const QString& name) {
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    const QString base = query < 0 ? address : address.left(query);
    const QString rest = query < 0 ? QString() : address.mid(query);
    const qsizetype path = base.indexOf(QLatin1Char('/'), scheme + 3);
    return (path < 0 ? base : base.left(path)) + QLatin1Char('/') + name + rest;
}

FormBody sealed(std::initializer_list<std::pair<const char*, QString>> fields) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    for (const auto& [k, v] : fields)
        f.AddField(QString::fromLatin1(k), v);
    return f.form(true);
}

QString password(const QString& login) {
    return QStringLiteral("day-") + login + QStringLiteral("-Pw7x");
}

QByteArray roster() {
    QByteArray csv = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";
    for (int i = 0; i < kStudents; ++i) {
        const int cls = i / 30, grade = 1 + cls * 6 / (kStudents / 30 + 1);
        const QByteArray login = "d" + QByteArray::number(i);
        csv += login + ",Day " + QByteArray::number(i) + ",日" + QByteArray::number(i) + ",student,Primary " +
               QByteArray::number(grade) + "," + QByteArray::number(grade) + "D" + QByteArray::number(cls) + "," +
               QByteArray::number(i % 30 + 1) + ",1," + password(QString::fromLatin1(login)).toUtf8() + "\n";
    }
    for (int i = 0; i < kStaff; ++i) {
        const QByteArray login = "dt" + QByteArray::number(i);
        csv += login + ",Day teacher " + QByteArray::number(i) + ",日師" + QByteArray::number(i) + ",staff,,,,2," +
               password(QString::fromLatin1(login)).toUtf8() + "\n";
    }
    return csv;
}

enum Kind { SignIn, RewardList, RewardAward, KioskScan, Purchase, ConsolePage, Report, kKinds };
const char* kKindNames[] = {
    "sign-in", "reward page, a class", "reward page, award", "kiosk scan", "purchase", "console page", "report"};

struct Person {
    QString id, login;
    std::string cookie;
    int process = 0;
};

struct Event {
    double at; // seconds from the start
    Kind kind;
    int who;   // index into people
    int other; // a kiosk, a product, a class, a page
};

struct Outcome {
    std::vector<double> ms[kKinds];
    long errors[kKinds] = {};
    long awardedStudents = 0, scans = 0, purchases = 0;
    double seconds[kKinds] = {}; // first to last due time, for the rate held
    double first[kKinds], last[kKinds];
};

struct Day {
    std::vector<Process>& servers;
    std::vector<Person> people; // students first, then staff, then the head
    std::vector<qint64> kiosks, products;
    std::vector<QString> classes;
    std::vector<std::vector<int>> classStudents;
    QString rewardPath;
    std::mutex m;
    Outcome out;

    explicit Day(std::vector<Process>& s) : servers(s) {}

    struct Conn {
        std::unique_ptr<httplib::Client> c;
        Clock::time_point used;
    };
    using Conns = std::map<int, Conn>;

    // A connection idle for longer than the server keeps one (5 s) is opened afresh, as a
    // client that knows the server's idle time does: the server may be closing it just then.
    httplib::Client& client(Conns& mine, int process) {
        auto& [c, used] = mine[process];
        const auto now = Clock::now();
        if (c && now - used > std::chrono::seconds(4)) c.reset();
        used = now;
        if (!c) {
            const Process& p = servers[std::size_t(process)];
            c = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(p.https));
            c->set_ca_cert_path(p.ca.c_str());
            c->enable_server_certificate_verification(true);
            c->set_keep_alive(true);
            c->set_tcp_nodelay(true); // a form's body is sent apart from its head
            c->set_read_timeout(60, 0);
        }
        return *c;
    }

    // One request of the schedule; true when it was answered as it should be.
    // Why the last request of this thread failed, for the first failures' lines.
    static inline thread_local std::string why;
    static bool fail(const httplib::Result& r) {
        why = !r ? "no answer (" + httplib::to_string(r.error()) + ")"
                 : "status " + std::to_string(r->status) + ": " + r->body.substr(0, 160);
        return false;
    }

    bool run(const Event& e, Conns& mine, long& awarded) {
        Person& p = people[std::size_t(e.who)];
        httplib::Client& c = client(mine, p.process);
        const httplib::Headers h{{"Cookie", p.cookie}};
        switch (e.kind) {
        case SignIn: {
            const FormBody b = sealed({{"user_name", p.login}, {"user_password", password(p.login)}});
            auto r = c.Post(endpointPath(Endpoint::Login), b.body.toStdString(), b.contentType.constData());
            if (!r || !sealedSuccess(r->body)) return fail(r);
            const std::string cookie = r->get_header_value("Set-Cookie");
            p.cookie = cookie.substr(0, cookie.find(';'));
            return true;
        }
        case RewardList:
        case RewardAward: {
            const QString cls = classes[std::size_t(e.other)];
            auto r = c.Get(rewardPath.toStdString() + "?code=" + p.id.toStdString() + "&class=" + cls.toStdString(), h);
            if (!r || r->status != 200) return fail(r);
            if (e.kind == RewardList) return r->body.find("name=\"student\"") != std::string::npos;
            static const QRegularExpression csrf(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));
            const QString token = csrf.match(QString::fromStdString(r->body)).captured(1);
            httplib::Params form{
                {"csrf", token.toStdString()}, {"code", p.id.toStdString()}, {"g1", "1"}, {"title", "Helping"}};
            // Three students of the class, one after the other in its list.
            const auto& in = classStudents[std::size_t(e.other)];
            const std::size_t base = std::size_t(e.at * 7) % in.size();
            for (std::size_t k = 0; k < 3; ++k)
                form.emplace("student", people[std::size_t(in[(base + k) % in.size()])].id.toStdString());
            auto a = c.Post(rewardPath.toStdString() + "?code=" + p.id.toStdString() + "&class=" + cls.toStdString(), h,
                            form);
            if (!a || a->status != 200 || a->body.find("id=\"result\"") == std::string::npos) return fail(a);
            awarded = 3;
            return true;
        }
        case KioskScan: {
            const int student = int((e.at * 1000 + e.other * 7919)) % kStudents;
            const FormBody b = sealed({{"teacher_user_id", p.id},
                                       {"kiosk_id", QString::number(kiosks[std::size_t(e.other)])},
                                       {"student_id", people[std::size_t(student)].id}});
            auto r = c.Post(endpointPath(Endpoint::ScanKiosk), h, b.body.toStdString(), b.contentType.constData());
            return (r && sealedSuccess(r->body)) || fail(r);
        }
        case Purchase: {
            const FormBody b = sealed({{"user_id", p.id},
                                       {"product_id", QString::number(products[std::size_t(e.other)])},
                                       {"type", QStringLiteral("coupon")},
                                       {"gem_num", QStringLiteral("{1,0,0,0,0}")}});
            auto r = c.Post(endpointPath(Endpoint::BuyItem), h, b.body.toStdString(), b.contentType.constData());
            return (r && sealedSuccess(r->body)) || fail(r);
        }
        case ConsolePage: {
            static const char* pages[] = {"/admin/orders", "/admin/awards", "/admin/", "/admin/orders?class=1D3",
                                          "/admin/awards?before=1000000"};
            auto r = c.Get(pages[e.other % 5], h);
            return r && r->status == 200;
        }
        case Report: {
            auto r = c.Get("/admin/reports?by=class", h);
            return r && r->status == 200 && r->body.find("id=\"report\"") != std::string::npos;
        }
        default:
            return false;
        }
    }

    void play(std::vector<Event> events) {
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
        for (int k = 0; k < kKinds; ++k)
            out.first[k] = 1e9, out.last[k] = 0;
        std::atomic<std::size_t> next{0};
        const auto start = Clock::now();
        std::vector<std::thread> pool;
        for (int w = 0; w < kWorkers; ++w)
            pool.emplace_back([&] {
                Conns mine;
                for (std::size_t i = next++; i < events.size(); i = next++) {
                    const Event& e = events[i];
                    const auto due =
                        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(e.at));
                    std::this_thread::sleep_until(due);
                    long awarded = 0;
                    const bool ok = run(e, mine, awarded);
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
                    std::lock_guard<std::mutex> l(m);
                    out.ms[e.kind].push_back(ms);
                    out.first[e.kind] = std::min(out.first[e.kind], e.at);
                    out.last[e.kind] = std::max(out.last[e.kind], e.at);
                    if (!ok) {
                        if (++out.errors[e.kind] <= 2)
                            std::fprintf(stderr, "%s failed: %s\n", kKindNames[e.kind], why.c_str());
                        continue;
                    }
                    if (e.kind == RewardAward) out.awardedStudents += awarded;
                    if (e.kind == KioskScan) ++out.scans;
                    if (e.kind == Purchase) ++out.purchases;
                }
            });
        for (auto& t : pool)
            t.join();
    }
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

bool runDay(const std::string& storeName, int processes, const QString& admin) {
    QTemporaryDir data;
    QString database, where = QDir(data.path()).filePath(QStringLiteral("schoolgems.sqlite"));
    const QString dbName = QStringLiteral("sg_bench_day_%1").arg(QCoreApplication::applicationPid());
    if (!admin.isEmpty()) {
        Db(admin).exec(("CREATE DATABASE " + dbName).toUtf8().constData());
        database = where = withDatabase(admin, dbName);
    }
    std::vector<Process> servers;
    for (int i = 0; i < processes; ++i) {
        servers.push_back(launch(data.path(), database));
        if (servers.back().https <= 0) {
            std::fprintf(stderr, "server %d did not start\n", i + 1);
            for (Process& s : servers)
                stop(s);
            return false;
        }
    }
    bool ok = true;
    {
        Day day(servers);
        Db db(where);
        const QString school = Deployment::current().school_id;
        const auto t0 = Clock::now();
        const roster::Report rep = roster::importCsv(db, school, roster(), false, QStringLiteral("bench"));
        if (!rep.problems.isEmpty()) {
            std::fprintf(stderr, "roster refused: %s\n", qPrintable(rep.problems.first()));
            ok = false;
        }
        // Buyers who never run dry and products that never run out: the day measures the
        // requests, not the shop's rules.
        db.run("UPDATE users SET g0 = 1000000 WHERE identity > 2 AND user_name LIKE 'd%'");
        const qint64 type = db.one("SELECT MIN(id) FROM product_types").value(0).toLongLong();
        for (int i = db.one("SELECT COUNT(*) FROM products").value(0).toInt(); i < kProducts; ++i)
            db.run("INSERT INTO products (school_id, type_id, name, path, price, stock) VALUES (?1, ?2, ?3, '', 1, 1)",
                   {school, type, QStringLiteral("Day product %1").arg(i)});
        db.run("UPDATE products SET stock = 1000000000, price = 1, once = 0, retired = 0");
        for (const Row& r : db.select("SELECT id FROM products ORDER BY id LIMIT ?1", {kProducts}))
            day.products.push_back(r[0].toLongLong());
        for (const Row& r :
             db.select("SELECT id, user_name FROM users WHERE user_name LIKE 'd%' ORDER BY identity DESC, "
                       "LENGTH(user_name), user_name"))
            day.people.push_back(
                {r[0].toString(), r[1].toString(), {}, int(day.people.size() % std::size_t(processes))});
        if (day.people.size() != std::size_t(kStudents + kStaff)) {
            std::fprintf(stderr, "the roster holds %zu of the day's people\n", day.people.size());
            ok = false;
        }
        if (store::addAdministrator(db, school, QStringLiteral("office"), QStringLiteral("Office"),
                                    QStringLiteral("校務處"), password(QStringLiteral("office")),
                                    QStringLiteral("bench")))
            ok = false;
        const QString headId = db.one("SELECT id FROM users WHERE user_name = 'office'").value(0).toString();
        day.people.push_back({headId, QStringLiteral("office"), {}, 0});
        for (int c = 0; c * 30 < kStudents; ++c) {
            day.classes.push_back(QStringLiteral("%1D%2").arg(1 + c * 6 / (kStudents / 30 + 1)).arg(c));
            day.classStudents.emplace_back();
        }
        for (int i = 0; i < kStudents; ++i)
            day.classStudents[std::size_t(i / 30)].push_back(i);
        for (int k = 0; k < kKiosks; ++k)
            day.kiosks.push_back(store::addKiosk(db, school, day.people[std::size_t(kStudents + k)].id,
                                                 QStringLiteral("Kiosk %1").arg(k), 600, QStringLiteral("[0,0,1,0,0]"),
                                                 QDateTime::currentSecsSinceEpoch(), {}));
        day.rewardPath = QStringLiteral("/Reward/Admin_Reward_%1.html").arg(Deployment::current().app_code);
        const long recordsBefore = long(db.one("SELECT COUNT(*) FROM records").value(0).toLongLong());
        const long purchasesBefore = long(db.one("SELECT COUNT(*) FROM purchases").value(0).toLongLong());
        const long kioskBefore = long(db.one("SELECT COUNT(*) FROM records WHERE source = 'kiosk'")[0].toLongLong());
        const long rewardBefore = long(db.one("SELECT COUNT(*) FROM records WHERE source = 'reward'")[0].toLongLong());
        std::printf("\n%s, %d process%s: school built in %.1f s\n", storeName.c_str(), processes,
                    processes > 1 ? "es" : "", std::chrono::duration<double>(Clock::now() - t0).count());
        std::fflush(stdout);

        // The morning: every account signs in, the head's sign-in is the office's. Its console
        // cookie comes from the same sign-in.
        std::vector<Event> morning;
        for (std::size_t i = 0; i < day.people.size(); ++i) {
            if (day.people[i].login == QLatin1String("office")) continue;
            morning.push_back({gMorning * double(i) / double(day.people.size()), SignIn, int(i), 0});
        }
        day.play(morning);
        {
            Person& head = day.people.back();
            httplib::Client c("https://127.0.0.1:" + std::to_string(servers[0].https));
            c.set_ca_cert_path(servers[0].ca.c_str());
            c.enable_server_certificate_verification(true);
            const FormBody b = sealed({{"user_name", head.login}, {"user_password", password(head.login)}});
            auto r = c.Post(endpointPath(Endpoint::Login), b.body.toStdString(), b.contentType.constData());
            if (r && sealedSuccess(r->body)) {
                const std::string cookie = r->get_header_value("Set-Cookie");
                head.cookie = cookie.substr(0, cookie.find(';'));
            } else {
                std::fprintf(stderr, "the head's sign-in failed\n");
            }
        }
        // The day itself.
        std::vector<Event> events;
        const double start = 0.5;
        for (int k = 0; k < kKiosks; ++k) // a scan a second at each kiosk
            for (double t = start + 0.1 * k; t < gDay; t += 1.0)
                events.push_back({t, KioskScan, kStudents + k, k});
        const int rounds = int(gDay * 3); // a teacher's round: the class listed, three students awarded
        for (int i = 0; i < rounds; ++i) {
            const double t = start + gDay * double(i) / double(rounds);
            const int teacher = kStudents + kKiosks + i % (kStaff - kKiosks);
            const int cls = (i * 37) % int(day.classes.size());
            events.push_back({t, RewardList, teacher, cls});
            events.push_back({t + 0.3, RewardAward, teacher, cls});
        }
        const double rushFrom = std::max(start, gDay / 2 - 30), rushTo = rushFrom + std::min(60.0, gDay - rushFrom);
        for (int i = 0; i < kRush; ++i)
            events.push_back(
                {rushFrom + (rushTo - rushFrom) * double(i) / kRush, Purchase, (i * 7919) % kStudents, i % kProducts});
        for (double t = start + 1; t < gDay; t += 3.0)
            events.push_back({t, ConsolePage, int(day.people.size() - 1), int(t)});
        events.push_back({gDay, Report, int(day.people.size() - 1), 0});
        // The morning's figures are kept beside the day's.
        Outcome morningOut = day.out;
        day.out = Outcome{};
        day.play(events);
        day.out.ms[SignIn] = morningOut.ms[SignIn];
        day.out.errors[SignIn] = morningOut.errors[SignIn];
        day.out.first[SignIn] = morningOut.first[SignIn];
        day.out.last[SignIn] = morningOut.last[SignIn];

        std::printf("%-24s %8s %9s %9s %9s %7s\n", "request", "count", "p50 ms", "p99 ms", "per s", "errors");
        bool met = true;
        for (int k = 0; k < kKinds; ++k) {
            const auto& v = day.out.ms[k];
            const double span = day.out.last[k] - day.out.first[k];
            const double p99 = percentile(v, 0.99);
            met = met && p99 <= 100 && day.out.errors[k] == 0;
            std::printf("%-24s %8zu %9.1f %9.1f %9.1f %7ld\n", kKindNames[k], v.size(), percentile(v, 0.5), p99,
                        span > 0 ? double(v.size()) / span : 0.0, day.out.errors[k]);
        }
        const long records = long(db.one("SELECT COUNT(*) FROM records").value(0).toLongLong()) - recordsBefore;
        const long purchases = long(db.one("SELECT COUNT(*) FROM purchases").value(0).toLongLong()) - purchasesBefore;
        const long kiosk =
            long(db.one("SELECT COUNT(*) FROM records WHERE source = 'kiosk'")[0].toLongLong()) - kioskBefore;
        const long reward =
            long(db.one("SELECT COUNT(*) FROM records WHERE source = 'reward'")[0].toLongLong()) - rewardBefore;
        const long shop = records - kiosk - reward;
        const bool stored = reward == day.out.awardedStudents && kiosk == day.out.scans &&
                            purchases == day.out.purchases && shop == day.out.purchases;
        std::printf("stored: %ld reward awards (answered %ld), %ld kiosk scans (answered %ld), %ld purchases with %ld "
                    "other records (answered %ld): %s\n",
                    reward, day.out.awardedStudents, kiosk, day.out.scans, purchases, shop, day.out.purchases,
                    stored ? "each answered one stored, nothing else" : "MISMATCH");
        std::printf("goal p99 <= 100 ms for every kind, no errors: %s\n", met ? "met" : "NOT MET");
        std::fflush(stdout);
        ok = ok && stored;
    }
    for (Process& s : servers)
        stop(s);
    if (!admin.isEmpty()) Db(admin).exec(("DROP DATABASE IF EXISTS " + dbName + " WITH (FORCE)").toUtf8().constData());
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--day=", 6) == 0) gDay = std::clamp(std::atof(argv[i] + 6), 20.0, 600.0);
        if (std::strncmp(argv[i], "--morning=", 10) == 0) gMorning = std::clamp(std::atof(argv[i] + 10), 10.0, 300.0);
        if (std::strncmp(argv[i], "--store=", 8) == 0) gStore = argv[i] + 8;
    }
    const QString admin = qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES");
    if (admin.isEmpty() && gStore != "sqlite") {
        std::vector<char*> again{const_cast<char*>(SG_SOURCE_DIR "/scripts/with-postgres"), argv[0]};
        for (int i = 1; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execv(again[0], again.data());
        std::perror("scripts/with-postgres");
        return 1;
    }
    // A connection the server closed as idle is noticed by its next write, not by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    Deployment::install(Deployment::compiledIn());
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    std::printf("a school day: %d students, %d staff, %d kiosks, %d products; morning %.0f s, day %.0f s; %d cores\n",
                kStudents, kStaff, kKiosks, kProducts, gMorning, gDay, cores);
    bool ok = true;
    if (gStore.empty() || gStore == "sqlite") ok = runDay("sqlite", 1, {}) && ok;
    if (gStore.empty() || gStore == "postgresql") ok = runDay("postgresql", 2, admin) && ok;
    return ok ? 0 : 1;
}

// The console's pages at a district's scale: a store of 5,000 students and 100 staff (made by
// the administrator's and the roster import's own functions), 1,000,000 awards with 1,000 of them
// reversed and 20,000 waiting orders (bulk SQL in one transaction). Each page is fetched over one
// keep-alive HTTPS connection beside the server's own stylesheet, the anchor: the median of
// several fetches, its size, and the process's resident memory before and after (the server runs
// in this process; the client keeps no page once read).
// Flags: --repeat=N (1..50, default 7) fetches per page.

#include "DeploymentSettings.h"
#include "Memory.h"
#include "admin/Roster.h"
#include "http/Log.h"
#include "http/Server.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "web/Page.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
int gRepeat = 7;
constexpr int kStudents = 5000, kStaff = 100, kAwards = 1000000, kOrders = 20000, kClassesPerGrade = 25;

QByteArray rosterFile() {
    QByteArray csv = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";
    const int perClass = (kStudents + 6 * kClassesPerGrade - 1) / (6 * kClassesPerGrade);
    for (int i = 0; i < kStudents; ++i) {
        const int cls = i / perClass, grade = 1 + cls / kClassesPerGrade;
        csv += "s" + QByteArray::number(i) + ",Student " + QByteArray::number(i) + ",學生" + QByteArray::number(i) +
               ",student,Primary " + QByteArray::number(grade) + "," + QByteArray::number(grade) +
               char('A' + cls % kClassesPerGrade) + "," + QByteArray::number(i % perClass + 1) + "," +
               QByteArray::number(i % 2 + 1) + ",\n";
    }
    for (int i = 0; i < kStaff; ++i)
        csv += "t" + QByteArray::number(i) + ",Teacher " + QByteArray::number(i) + ",老師" + QByteArray::number(i) +
               ",staff,,,,1,\n";
    return csv;
}

// The history: awards over 125 days in id order, each by one of three teachers of the student's
// class group, a thousand of them reversed by the head, twenty products and the orders waiting.
void history(Db& db, const QString& school, const QString& headId) {
    Db::Transaction tx(db);
    db.exec("CREATE TEMP TABLE bs AS SELECT ROW_NUMBER() OVER (ORDER BY id) - 1 AS k, id, class_code FROM users "
            "WHERE identity > 2");
    db.exec("CREATE TEMP TABLE bt AS SELECT ROW_NUMBER() OVER (ORDER BY id) - 1 AS k, id FROM users "
            "WHERE identity <= 2 AND user_name LIKE 't%'");
    db.run("INSERT INTO product_types (school_id, name, name_tc, ord) VALUES (?1, 'Things', 'Things', 1)", {school});
    for (int p = 0; p < 20; ++p)
        db.run("INSERT INTO products (school_id, type_id, name, path, price, stock) VALUES (?1, (SELECT MAX(id) FROM "
               "product_types), ?2, '', 5, 100000)",
               {school, QStringLiteral("Product %1").arg(p)});
    db.exec("CREATE TEMP TABLE bp AS SELECT ROW_NUMBER() OVER (ORDER BY id) - 1 AS k, id FROM products");
    db.exec(("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kAwards - 1) +
             ") INSERT INTO records (user_id, title_en, at, g0, g1, g2, g3, g4, awarded_by, source, class_at_award) "
             "SELECT s.id, 'Award', date('2026-09-01', '+' || (i * 125 / " +
             std::to_string(kAwards) +
             ") || ' days') || printf(' %02d:%02d:00', 8 + i % 8, i % 60), i % 3, (i / 3) % 2, i % 2, 0, 1, t.id, "
             "'reward', s.class_code FROM n JOIN bs s ON s.k = (i * 7919) % " +
             std::to_string(kStudents) + " JOIN bt t ON t.k = (s.k / 33 + i % 3) % " + std::to_string(kStaff))
                .c_str());
    for (int i = 0; i < 1000; ++i) {
        const qint64 award = 7 + qint64(i) * (kAwards / 1000);
        const qint64 rev =
            db.insert("INSERT INTO records (user_id, title_en, at, g0, g1, g2, g3, g4, awarded_by, source, "
                      "class_at_award) SELECT user_id, 'Reversed', '2027-01-04 09:00:00', -g0, -g1, -g2, -g3, -g4, ?2, "
                      "'reversal', class_at_award FROM records WHERE id = ?1",
                      {award, headId});
        db.run("INSERT INTO award_reversals (record_id, reversal_record, by_user, reason, at) VALUES (?1, ?2, ?3, "
               "'bench', '2027-01-04 09:00:00')",
               {award, rev, headId});
    }
    db.exec(("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kOrders - 1) +
             ") INSERT INTO purchases (product_id, user_id, alloc, at) SELECT p.id, s.id, '{1,0,0,0,0}', "
             "date('2026-12-01', '+' || (i * 30 / " +
             std::to_string(kOrders) + ") || ' days') || ' 12:30:00' FROM n JOIN bs s ON s.k = (i * 31) % " +
             std::to_string(kStudents) + " JOIN bp p ON p.k = i % 20")
                .c_str());
    tx.commit();
}

struct Fetch {
    double ms = 0;
    std::size_t bytes = 0;
    int status = 0;
};

Fetch fetch(httplib::Client& c, const std::string& path, const std::string& cookie) {
    httplib::Headers h{{"Cookie", cookie}};
    std::vector<double> times;
    Fetch f;
    for (int i = 0; i < gRepeat + 1; ++i) { // the first warms the connection and the caches
        QElapsedTimer t;
        t.start();
        auto r = c.Get(path, h);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        f.status = r ? r->status : 0;
        f.bytes = r ? r->body.size() : 0;
        if (!r || r->status != 200) return f;
        if (i > 0) times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    f.ms = times[times.size() / 2];
    return f;
}

struct Goal {
    const char* name;
    std::string path;
    double ms;            // the goal's time
    std::size_t kb;       // the goal's size, 0 for none
    bool asStaff = false; // as a teacher rather than the head
};
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repeat=", 9) == 0) gRepeat = std::clamp(std::atoi(argv[i] + 9), 1, 50);
    QCoreApplication app(argc, argv);
    Deployment::install(Deployment::compiledIn());
    serverlog::setEnabled(false);
    const QString school = Deployment::current().school_id;

    QTemporaryDir dir;
    ServerOptions o;
    o.httpsPort = 0;
    o.dataDir = dir.path();
    o.settings = Deployment::compiledIn();
    SchoolServer server(o);
    if (const auto err = server.start()) {
        std::fprintf(stderr, "server did not start: %s\n", qPrintable(*err));
        return 1;
    }
    QElapsedTimer built;
    built.start();
    Db db(QDir(dir.path()).filePath(QStringLiteral("schoolgems.sqlite")));
    // The people as the administrator makes them, at the least hashing cost: the store's build is
    // not what is measured.
    Password::setCostForTests(1, 8 * 1024);
    if (store::addAdministrator(db, school, QStringLiteral("head"), QStringLiteral("Head"), QStringLiteral("校長"),
                                QStringLiteral("headpassword"), QStringLiteral("bench"))) {
        std::fprintf(stderr, "no administrator\n");
        return 1;
    }
    const roster::Report r = roster::importCsv(db, school, rosterFile(), false, QStringLiteral("bench"));
    Password::setCostForTests(Password::kOpsLimit, Password::kMemLimit);
    if (!r.problems.isEmpty()) {
        std::fprintf(stderr, "roster refused: %s\n", qPrintable(r.problems.first()));
        return 1;
    }
    const QString head = db.one("SELECT id FROM users WHERE user_name = 'head'").value(0).toString();
    history(db, school, head);
    const QString teacher = db.one("SELECT id FROM users WHERE user_name = 't0'").value(0).toString();
    std::printf("store: %d students, %d staff, %d awards (1,000 reversed), %d waiting orders, built in %.1f s\n",
                kStudents, kStaff, kAwards, kOrders, double(built.elapsed()) / 1000.0);

    httplib::Client c("https://127.0.0.1:" + std::to_string(server.httpsPort()));
    c.set_ca_cert_path(server.caFile().toStdString().c_str());
    c.enable_server_certificate_verification(true);
    c.set_keep_alive(true);
    c.set_read_timeout(120, 0);
    const std::string cookie = "sg_session=" + server.openSessionFor(head).toStdString();
    const std::string staffCookie = "sg_session=" + server.openSessionFor(teacher).toStdString();

    const Fetch css = fetch(c, web::stylesheetPath().toStdString(), cookie);
    std::printf("anchor %s: %.3f ms, %zu bytes\n\n", qPrintable(web::stylesheetPath()), css.ms, css.bytes);
    const qint64 midOrder = db.one("SELECT id FROM purchases ORDER BY id LIMIT 1 OFFSET 10000").value(0).toLongLong();
    const qint64 product = db.one("SELECT MIN(id) FROM products").value(0).toLongLong();
    const std::string reward =
        "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html?code=" + teacher.toStdString();
    const std::vector<Goal> pages = {
        {"orders, first page", "/admin/orders", 100, 300},
        {"orders, a middle page", "/admin/orders?after=" + std::to_string(midOrder), 100, 300},
        {"orders, class+product+dates",
         "/admin/orders?class=3C&product=" + std::to_string(product) + "&from=2026-12-01&to=2026-12-15", 100, 300},
        {"awards, newest page", "/admin/awards", 20, 0},
        {"awards, page at id 500,000", "/admin/awards?before=500000", 20, 0},
        {"awards, oldest pages", "/admin/awards?before=200", 20, 0},
        {"awards, one class", "/admin/awards?class=3C&before=900000", 20, 0},
        {"awards, one staff member", "/admin/awards?staff=t5", 20, 0},
        {"report per class, all time", "/admin/reports?by=class", 50, 0},
        {"report per staff, all time", "/admin/reports?by=staff", 50, 0},
        {"report per grade, all time", "/admin/reports?by=grade", 50, 0},
        {"report per kind, all time", "/admin/reports?by=kind", 50, 0},
        {"report per class, 3 months", "/admin/reports?by=class&from=2026-09-15&to=2026-12-14", 50, 0},
        {"report per staff, 3 months", "/admin/reports?by=staff&from=2026-09-15&to=2026-12-14", 50, 0},
        {"accounts, first page", "/admin/people", 100, 300},
        {"accounts, search by name", "/admin/people?q=Student%20123", 100, 300},
        {"accounts, search by login", "/admin/people?q=s4321", 100, 300},
        {"accounts, one class", "/admin/people?class=3C", 100, 300},
        {"awards, one student", "/admin/awards?student=s123", 20, 0},
        {"orders as CSV (every order)", "/admin/orders.csv", 2000, 0},
        {"roster as CSV", "/admin/roster.csv", 2000, 0},
        {"reward page, a class chosen", reward + "&class=3C", 20, 100, true},
        {"reward page, no class yet", reward, 20, 100, true},
    };
    std::printf("%-30s %9s %9s %9s %10s %10s  %s\n", "page", "ms", "x css", "KB", "RSS before", "RSS after", "goal");
    bool allMet = true;
    for (const Goal& g : pages) {
        const double before = rssMiB();
        const Fetch f = fetch(c, g.path, g.asStaff ? staffCookie : cookie);
        const double after = rssMiB();
        const bool met = f.status == 200 && f.ms <= g.ms && (g.kb == 0 || f.bytes <= g.kb * 1000);
        allMet = allMet && met;
        char goal[64];
        std::snprintf(goal, sizeof goal, "<= %.0f ms%s%s", g.ms, g.kb ? ", <= " : "",
                      g.kb ? (std::to_string(g.kb) + " KB").c_str() : "");
        std::printf("%-30s %9.2f %9.1f %9.1f %10.1f %10.1f  %s %s%s\n", g.name, f.ms, css.ms > 0 ? f.ms / css.ms : 0,
                    double(f.bytes) / 1000.0, before, after, goal, met ? "met" : "NOT MET",
                    f.status == 200 ? "" : (" (status " + std::to_string(f.status) + ")").c_str());
        std::fflush(stdout);
    }
    std::printf("\nresident memory at the end: %.1f MiB\n", rssMiB());
    // SG_BENCH_KEEP=FILE keeps a copy of the store, to look into its plans.
    if (const QString keep = qEnvironmentVariable("SG_BENCH_KEEP"); !keep.isEmpty()) db.run("VACUUM INTO ?1", {keep});
    server.stop();
    return allMet ? 0 : 2;
}

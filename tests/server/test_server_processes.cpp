// Two server processes on one PostgreSQL database: fifty buyers of a product with five in
// stock, spread over both, buy exactly five and lose no gem; a purchase key sent to both at once
// buys once; a session or a login brake made by one process holds at the other.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "seed/Seed.h"
#include "store/Db.h"

#include <QProcess>

#include <atomic>
#include <csignal>
#include <thread>

namespace {
struct Process {
    std::unique_ptr<QProcess> p;
    int https = 0;
    QString ca;
};

Process launch(const QString& data, const QString& database) {
    Process r;
    r.p = std::make_unique<QProcess>();
    r.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    r.p->start(QStringLiteral(SG_SERVER_BINARY),
               {"--data", data, "--database", database, "--https-port", "0", "--seed", "demo", "--quiet"});
    while (r.p->waitForReadyRead(30000) || r.p->state() == QProcess::Running) {
        while (r.p->canReadLine()) {
            const QString line = QString::fromUtf8(r.p->readLine()).trimmed();
            if (line.startsWith(QLatin1String("HTTPS_PORT="))) r.https = line.mid(11).toInt();
            if (line.startsWith(QLatin1String("CA_FILE="))) r.ca = line.mid(8);
        }
        if (r.https && !r.ca.isEmpty()) break;
        if (r.p->state() != QProcess::Running) break;
    }
    return r;
}

void stop(Process& r) {
    if (!r.p || r.p->state() == QProcess::NotRunning) return;
    ::kill(pid_t(r.p->processId()), SIGTERM);
    r.p->waitForFinished(30000);
}

struct Answer {
    int status = 0;
    JsonNode body;
    QString cookie;
};

Answer post(const Process& to, const char* path, const CatForm& form, const QString& cookie = {},
            const QString& key = {}) {
    httplib::SSLClient c("127.0.0.1", to.https);
    c.set_ca_cert_path(to.ca.toLocal8Bit().constData());
    c.enable_server_certificate_verification(true);
    c.set_read_timeout(60, 0);
    httplib::Headers h;
    if (!cookie.isEmpty()) h.emplace("Cookie", cookie.toStdString());
    if (!key.isEmpty()) h.emplace("Idempotency-Key", key.toStdString());
    const FormBody b = form.form(true);
    auto res = c.Post(path, h, b.body.constData(), std::size_t(b.body.size()), b.contentType.constData());
    if (!res) return {};
    Answer a{res->status, ServerFixture::envelope({res->status, QByteArray::fromStdString(res->body), {}}, true), {}};
    a.cookie = QString::fromStdString(res->get_header_value("Set-Cookie")).section(QLatin1Char(';'), 0, 0);
    return a;
}

CatForm form(std::initializer_list<std::pair<const char*, QString>> fields) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    for (const auto& [k, v] : fields)
        f.AddField(QString::fromLatin1(k), v);
    return f;
}

QString login(const Process& at, int student, const QString& password = QString::fromLatin1(kDemoPassword)) {
    return post(at, endpointPath(Endpoint::Login),
                form({{"user_name", QStringLiteral("student%1").arg(student, 2, 10, QLatin1Char('0'))},
                      {"user_password", password}}))
        .cookie;
}
} // namespace

class TestServerProcesses : public QObject {
    Q_OBJECT
    ServerFixture store; // only for its database
    QString database;
    QTemporaryDir data;
    Process a, b;

    const Process& either(int i) const { return i % 2 ? b : a; }

    qint64 productId(Db& db, const char* name) const {
        return db.one("SELECT id FROM products WHERE name = ?1", {QLatin1String(name)}).value(0).toLongLong();
    }

  private slots:
    void initTestCase() {
        if (ServerFixture::adminAddress().isEmpty())
            QSKIP("PostgreSQL store skipped: SCHOOLGEMS_TEST_POSTGRES is not set "
                  "(scripts/with-postgres starts a cluster and sets it)");
        database = store.makePostgresDatabase();
        // One after the other, as a deployment would: the first migrates and seeds.
        a = launch(data.path(), database);
        QVERIFY(a.https > 0);
        b = launch(data.path(), database);
        QVERIFY(b.https > 0);
    }

    void fiftyBuyersFiveInStock() {
        constexpr int kBuyers = 50, kStock = 5;
        Db db(database);
        const qint64 product = productId(db, "Gem pencil");
        QVERIFY(product > 0);
        db.run("UPDATE products SET stock = ?2, price = 1, once = 0 WHERE id = ?1", {product, kStock});
        db.run("UPDATE users SET g0 = g0 + 1 WHERE identity > 2"); // every buyer can pay one gem
        const qint64 gemsBefore = db.one("SELECT SUM(g0 + g1 + g2 + g3 + g4) FROM users")[0].toLongLong();

        // Each buyer signs in at one process and buys at the other.
        QStringList cookies;
        for (int i = 0; i < kBuyers; ++i)
            cookies << login(either(i), i + 1);
        for (const QString& c : cookies)
            QVERIFY(!c.isEmpty());

        std::atomic<int> ready{0}, sold{0}, refused{0}, broken{0};
        std::vector<std::thread> buyers;
        for (int i = 0; i < kBuyers; ++i)
            buyers.emplace_back([&, i] {
                const CatForm f = form({{"user_id", QString::number(30001 + i)},
                                        {"product_id", QString::number(product)},
                                        {"type", QStringLiteral("coupon")},
                                        {"gem_num", QStringLiteral("{1,0,0,0,0}")}});
                ++ready;
                while (ready.load() < kBuyers)
                    std::this_thread::yield();
                const Answer r = post(either(i + 1), endpointPath(Endpoint::BuyItem), f, cookies[i]);
                if (r.status != 200 || !r.body.isObject())
                    ++broken;
                else if (r.body["success"].asBool())
                    ++sold;
                else
                    ++refused;
            });
        for (std::thread& t : buyers)
            t.join();

        QCOMPARE(broken.load(), 0);
        QCOMPARE(sold.load(), kStock);
        QCOMPARE(refused.load(), kBuyers - kStock);
        QCOMPARE(db.one("SELECT stock FROM products WHERE id = ?1", {product})[0].toLongLong(), 0);
        QCOMPARE(db.one("SELECT COUNT(*) FROM purchases WHERE product_id = ?1", {product})[0].toLongLong(), kStock);
        QCOMPARE(db.one("SELECT SUM(g0 + g1 + g2 + g3 + g4) FROM users")[0].toLongLong(), gemsBefore - kStock);
        QCOMPARE(db.one("SELECT MIN(LEAST(g0, g1, g2, g3, g4)) FROM users")[0].toLongLong() >= 0, true);
        // Every gem that left a balance is in a record of the purchase.
        QCOMPARE(
            db.one("SELECT COUNT(*), SUM(g0) FROM records WHERE title_en = 'Redeemed: Gem pencil' AND source = 'shop'")
                .value(1)
                .toLongLong(),
            -kStock);
    }

    void purchaseKeyAtBothProcesses() {
        Db db(database);
        const qint64 product = productId(db, "Eraser set");
        db.run("UPDATE products SET stock = 100, price = 1, once = 0 WHERE id = ?1", {product});
        db.run("UPDATE users SET g0 = 10 WHERE id = '30055'");
        const QString cookie = login(a, 55);
        QVERIFY(!cookie.isEmpty());
        const CatForm f = form({{"user_id", "30055"},
                                {"product_id", QString::number(product)},
                                {"type", "coupon"},
                                {"gem_num", "{1,0,0,0,0}"}});
        for (int round = 0; round < 5; ++round) {
            const QString key = QStringLiteral("both-%1").arg(round);
            Answer first, second;
            std::thread t1([&] { first = post(a, endpointPath(Endpoint::BuyItem), f, cookie, key); });
            std::thread t2([&] { second = post(b, endpointPath(Endpoint::BuyItem), f, cookie, key); });
            t1.join();
            t2.join();
            QCOMPARE(first.status, 200);
            QCOMPARE(second.status, 200);
            QVERIFY(first.body["success"].asBool());
            QCOMPARE(second.body["success"].asBool(), true);
        }
        QCOMPARE(db.one("SELECT COUNT(*) FROM purchases WHERE user_id = '30055'")[0].toLongLong(), 5);
        QCOMPARE(db.one("SELECT g0 FROM users WHERE id = '30055'")[0].toLongLong(), 5);
    }

    void sessionAndBrakeShared() {
        // Signed in at one, served at the other; signed out everywhere by a change made at the other.
        const QString cookie = login(a, 56);
        const CatForm gems = form({{"user_id", "30056"}});
        QVERIFY(post(b, endpointPath(Endpoint::UserGems), gems, cookie).body["success"].asBool());
        const CatForm change = form({{"user_id", "30056"},
                                     {"user_password", QString::fromLatin1(kDemoPassword)},
                                     {"new_user_password", QStringLiteral("another-pass")}});
        QVERIFY(post(b, endpointPath(Endpoint::ChangePassword), change, cookie).body["success"].asBool());
        QVERIFY(!post(a, endpointPath(Endpoint::UserGems), gems, cookie).body["success"].asBool());
        // Failed logins counted at both processes shut the account at both.
        for (int i = 0; i < 5; ++i)
            QVERIFY(login(either(i), 57, QStringLiteral("wrong")).isEmpty());
        for (const Process* p : {&a, &b}) {
            const Answer r =
                post(*p, endpointPath(Endpoint::Login),
                     form({{"user_name", "student57"}, {"user_password", QString::fromLatin1(kDemoPassword)}}));
            QVERIFY(r.cookie.isEmpty());
            QVERIFY(r.body["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        }
    }

    void cleanupTestCase() {
        stop(a);
        stop(b);
    }
};

QTEST_GUILESS_MAIN(TestServerProcesses)
#include "test_server_processes.moc"

// The server process under signals: SIGTERM in the middle of a burst of purchases stops it with
// every request it began answered and stored, and nothing else stored; SIGHUP swaps in a renewed
// certificate under load without dropping open connections, and refuses a pair that cannot be used;
// a burst of phone photos costs it one photo's memory.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "seed/Seed.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>

namespace {
struct Running {
    std::unique_ptr<QProcess> p;
    int https = 0;
    QString ca;
    QByteArray err; // standard error so far
};

Running launch(const QStringList& extra) {
    Running r;
    r.p = std::make_unique<QProcess>();
    r.p->start(QStringLiteral(SG_SERVER_BINARY), QStringList{"--https-port", "0", "--quiet"} + extra);
    while (r.p->waitForReadyRead(30000)) {
        while (r.p->canReadLine()) {
            const QString line = QString::fromUtf8(r.p->readLine()).trimmed();
            if (line.startsWith(QLatin1String("HTTPS_PORT="))) r.https = line.mid(11).toInt();
            if (line.startsWith(QLatin1String("CA_FILE="))) r.ca = line.mid(8);
        }
        if (r.https && !r.ca.isEmpty()) break;
    }
    return r;
}

// Waits until the server's standard error holds `text`.
bool stderrSays(Running& r, const QByteArray& text) {
    QDeadlineTimer until(20000);
    while (!r.err.contains(text) && !until.hasExpired()) {
        r.p->waitForReadyRead(200);
        r.err += r.p->readAllStandardError();
    }
    return r.err.contains(text);
}

QString cookieOf(httplib::SSLClient& c, const QString& account) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("user_name"), account);
    f.AddField(QStringLiteral("user_password"), QString::fromLatin1(kDemoPassword));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    const FormBody b = f.form(true);
    auto res = c.Post(endpointPath(Endpoint::Login), b.body.constData(), std::size_t(b.body.size()),
                      b.contentType.constData());
    if (!res) return {};
    const std::string cookie = res->get_header_value("Set-Cookie");
    return QString::fromStdString(cookie.substr(0, cookie.find(';')));
}

// The version check over `c`: true when it answered.
bool versionAnswers(httplib::SSLClient& c) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    const FormBody b = f.form(true);
    auto res = c.Post(endpointPath(Endpoint::Version), b.body.constData(), std::size_t(b.body.size()),
                      b.contentType.constData());
    return res && res->status == 200 && res->body.find(SCHOOLGEMS_VERSION) != std::string::npos;
}

std::unique_ptr<httplib::SSLClient> client(int port, const QString& ca) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->set_ca_cert_path(ca.toLocal8Bit().constData());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    c->set_connection_timeout(5);
    c->set_read_timeout(10);
    return c;
}

// A self-signed certificate for 127.0.0.1 and its key; it is its own CA.
bool makePair(const QString& cert, const QString& key) {
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2", "-keyout", key, "-out", cert});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

bool copyOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}
} // namespace

class TestServerSignals : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        Deployment::install(Deployment::compiledIn());
        std::signal(SIGPIPE, SIG_IGN); // the clients write to connections the stop has closed
    }

    void sigtermDuringPurchasesLosesNothing() {
        const QString data = dir.filePath("burst");
        Running r = launch({"--data", data, "--seed", "demo"});
        QVERIFY(r.https > 0);
        // A product every student can afford many times over, from a second connection to the
        // store (SQLite takes writers from other processes in turn).
        const QString productId = [&] {
            Db db(data + "/schoolgems.sqlite");
            const Row p = db.one("SELECT id FROM products ORDER BY id LIMIT 1");
            db.run("UPDATE products SET price = 1, stock = 1000000, once = 0 WHERE id = ?1", {p.value(0)});
            db.run("UPDATE users SET g0 = 100000, g1 = 0, g2 = 0, g3 = 0, g4 = 0 WHERE identity = 3");
            return p.value(0).toString();
        }();
        constexpr int kBuyers = 8;
        std::mutex m;
        std::set<QString> acknowledged; // Idempotency-Keys answered with success
        std::atomic<int> answered{0};
        std::vector<std::thread> buyers;
        std::vector<QString> ids(kBuyers), cookies(kBuyers);
        for (int i = 0; i < kBuyers; ++i) {
            auto c = client(r.https, r.ca);
            const QString account = QStringLiteral("student%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            cookies[std::size_t(i)] = cookieOf(*c, account);
            QVERIFY(!cookies[std::size_t(i)].isEmpty());
            Db db(data + "/schoolgems.sqlite");
            ids[std::size_t(i)] = db.one("SELECT id FROM users WHERE user_name = ?1", {account}).value(0).toString();
        }
        for (int i = 0; i < kBuyers; ++i) {
            buyers.emplace_back([&, i] {
                auto c = client(r.https, r.ca);
                CatForm f(QStringLiteral("msg"));
                f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
                f.AddField(QStringLiteral("user_id"), ids[std::size_t(i)]);
                f.AddField(QStringLiteral("product_id"), productId);
                f.AddField(QStringLiteral("type"), QStringLiteral("coupon"));
                f.AddField(QStringLiteral("gem_num"), QStringLiteral("{1,0,0,0,0}"));
                const FormBody b = f.form(true);
                for (int n = 0;; ++n) {
                    const QString key = QStringLiteral("k%1-%2").arg(i).arg(n);
                    const httplib::Headers h{{"Idempotency-Key", key.toStdString()},
                                             {"Cookie", cookies[std::size_t(i)].toStdString()}};
                    auto res = c->Post(endpointPath(Endpoint::BuyItem), h, b.body.constData(),
                                       std::size_t(b.body.size()), b.contentType.constData());
                    if (!res || res->status != 200) return; // the server has stopped
                    const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(res->body));
                    if (!plain || !JsonNode::parseObject(*plain).value_or(JsonNode())["success"].asBool()) return;
                    std::lock_guard lock(m);
                    acknowledged.insert(ids[std::size_t(i)] + QLatin1Char('/') + key);
                    ++answered;
                }
            });
        }
        QDeadlineTimer until(30000);
        while (answered < 200 && !until.hasExpired())
            QThread::msleep(5);
        QVERIFY2(answered >= 200, "the burst is under way");
        ::kill(pid_t(r.p->processId()), SIGTERM);
        for (std::thread& t : buyers)
            t.join();
        QVERIFY(r.p->waitForFinished(30000));
        QCOMPARE(r.p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(r.p->exitCode(), 0);

        // Every acknowledged purchase is stored, and each stored one was acknowledged: a request
        // the server began was answered before it stopped.
        Db db(data + "/schoolgems.sqlite");
        std::set<QString> stored;
        for (const Row& k : db.select("SELECT user_id, key FROM purchase_keys"))
            stored.insert(k[0].toString() + QLatin1Char('/') + k[1].toString());
        QCOMPARE(int(stored.size()), int(acknowledged.size()));
        QVERIFY(stored == acknowledged);
        // Nothing half-written: purchases, stock, balances and records agree.
        const qint64 bought =
            db.one("SELECT COUNT(*) FROM purchases WHERE product_id = ?1", {productId}).value(0).toLongLong();
        QCOMPARE(bought, qint64(acknowledged.size()));
        QCOMPARE(db.one("SELECT stock FROM products WHERE id = ?1", {productId}).value(0).toLongLong(),
                 1000000 - bought);
        qint64 spent = 0;
        for (const QString& id : ids) {
            const qint64 mine =
                db.one("SELECT COUNT(*) FROM purchases WHERE user_id = ?1 AND product_id = ?2", {id, productId})
                    .value(0)
                    .toLongLong();
            QCOMPARE(db.one("SELECT g0 FROM users WHERE id = ?1", {id}).value(0).toLongLong(), 100000 - mine);
            spent += mine;
        }
        QCOMPARE(spent, bought);
    }

    void sighupSwapsCertificateKeepingConnections() {
        const QString certA = dir.filePath("a.pem"), keyA = dir.filePath("a.key");
        const QString certB = dir.filePath("b.pem"), keyB = dir.filePath("b.key");
        QVERIFY(makePair(certA, keyA));
        QVERIFY(makePair(certB, keyB));
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        QVERIFY(copyOver(certA, cert) && copyOver(keyA, key));
        Running r = launch({"--data", dir.filePath("hup"), "--cert", cert, "--key", key});
        QVERIFY(r.https > 0);

        // Load throughout: clients that trust either pair keep asking; none may see a failure.
        const QString both = dir.filePath("both.pem");
        {
            QFile out(both), a(certA), b(certB);
            QVERIFY(out.open(QIODevice::WriteOnly) && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            out.write(a.readAll() + b.readAll());
        }
        std::atomic<bool> done{false};
        std::atomic<int> answered{0}, failed{0};
        std::vector<std::thread> load;
        for (int i = 0; i < 4; ++i)
            load.emplace_back([&] {
                auto c = client(r.https, both);
                while (!done)
                    (versionAnswers(*c) ? answered : failed)++;
            });
        auto stopLoad = qScopeGuard([&] {
            done = true;
            for (std::thread& t : load)
                t.join();
        });

        auto open = client(r.https, certA); // trusts the first pair only
        QVERIFY(versionAnswers(*open));
        QVERIFY(copyOver(certB, cert) && copyOver(keyB, key));
        ::kill(pid_t(r.p->processId()), SIGHUP);
        QVERIFY(stderrSays(r, "certificate and key read again"));
        // The open connection still answers: had it been dropped, the client would have had to
        // connect again and meet the new certificate, which it does not trust.
        QVERIFY(versionAnswers(*open));
        QVERIFY(versionAnswers(*client(r.https, certB)));
        QVERIFY(!versionAnswers(*client(r.https, certA)));

        // Bad pairs: a key that is not the certificate's, and a file that is not PEM.
        QVERIFY(copyOver(certA, cert) && copyOver(keyB, key));
        ::kill(pid_t(r.p->processId()), SIGHUP);
        QVERIFY(stderrSays(r, "new certificate refused, the old one keeps serving: the key does not match"));
        QVERIFY(versionAnswers(*client(r.https, certB)));
        {
            QFile f(cert);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a certificate\n");
        }
        r.err.clear();
        ::kill(pid_t(r.p->processId()), SIGHUP);
        QVERIFY(stderrSays(r, "new certificate refused, the old one keeps serving: cannot read the certificate"));
        QVERIFY(versionAnswers(*client(r.https, certB)));
        QVERIFY(versionAnswers(*open));
        const int sofar = answered;
        QTRY_VERIFY_WITH_TIMEOUT(answered > sofar + 8, 20000); // still answering after every swap
        stopLoad.dismiss();
        done = true;
        for (std::thread& t : load)
            t.join();
        QCOMPARE(failed.load(), 0);

        ::kill(pid_t(r.p->processId()), SIGTERM);
        QVERIFY(r.p->waitForFinished(30000));
        QCOMPARE(r.p->exitCode(), 0);
    }

    // Eight phone photos of nearly 12 MB sent to the product form at once raise the process's
    // peak by less than 64 MiB: they are received one at a time and decoded at reduced size.
    void photosAtOnceCostOnePhoto() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("sanitizers keep freed memory and add their own");
#endif
        const QString data = dir.filePath("photos");
        Running r = launch({"--data", data, "--seed", "demo"});
        QVERIFY(r.https > 0);
        QProcess add;
        add.start(QStringLiteral(SG_SERVER_BINARY), {"--data", data, "admin", "add", "head"});
        add.write("head-password-1\n");
        add.closeWriteChannel();
        QVERIFY(add.waitForFinished(30000) && add.exitCode() == 0);
        auto c = client(r.https, r.ca);
        auto form = c->Get("/admin/products");
        QVERIFY(form);
        const std::string signIn =
            form->get_header_value("Set-Cookie").substr(0, form->get_header_value("Set-Cookie").find(';'));
        const QRegularExpression csrf(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));
        auto in = c->Post("/web/signin", {{"Cookie", signIn}},
                          "user_name=head&user_password=head-password-1&next=%2Fadmin%2Fproducts&csrf=" +
                              csrf.match(QString::fromStdString(form->body)).captured(1).toStdString(),
                          "application/x-www-form-urlencoded");
        QVERIFY(in);
        QCOMPARE(in->status, 303);
        const httplib::Headers cookie{
            {"Cookie", in->get_header_value("Set-Cookie").substr(0, in->get_header_value("Set-Cookie").find(';'))}};
        auto page = c->Get("/admin/products", cookie);
        QVERIFY(page);
        const QString body = QString::fromStdString(page->body);
        const std::string token =
            csrf.match(body, body.indexOf(QLatin1String("id=\"product\""))).captured(1).toStdString();

        QImage img(4032, 3024, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb(x / 16, y / 12, int((seed = seed * 1664525u + 1013904223u) >> 24));
        }
        QByteArray photo;
        QBuffer b(&photo);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG", 90);
        img = QImage();
        // What a photo of nearly the largest size weighs, carried by the form beside it.
        const std::string padding(std::size_t(12 * 1024 * 1024 - 8 * 1024 - photo.size()), 'x');

        auto peakKb = [&] {
            QFile f(QStringLiteral("/proc/%1/status").arg(r.p->processId()));
            if (!f.open(QIODevice::ReadOnly)) return qint64(-1);
            const auto m =
                QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
            return m.captured(1).toLongLong();
        };
        const qint64 idle = peakKb();
        QVERIFY(idle > 0);
        std::atomic<int> saved{0};
        std::vector<std::thread> uploads;
        for (int i = 0; i < 8; ++i)
            uploads.emplace_back([&, i] {
                auto u = client(r.https, r.ca);
                auto a =
                    u->Post("/admin/products", cookie,
                            httplib::MultipartFormDataItems{{"csrf", token, "", ""},
                                                            {"pad", padding, "", ""},
                                                            {"name", "Photo " + std::to_string(i), "", ""},
                                                            {"type", "Gifts", "", ""},
                                                            {"price", "5", "", ""},
                                                            {"stock", "1", "", ""},
                                                            {"picture", photo.toStdString(), "p.jpg", "image/jpeg"}});
                saved += a && a->status == 200;
            });
        for (std::thread& t : uploads)
            t.join();
        QCOMPARE(saved.load(), 8);
        const qint64 grew = peakKb() - idle;
        QVERIFY2(grew < 64 * 1024, qPrintable(QStringLiteral("the peak grew by %1 KiB").arg(grew)));
        ::kill(pid_t(r.p->processId()), SIGTERM);
        QVERIFY(r.p->waitForFinished(30000));
    }
};

QTEST_GUILESS_MAIN(TestServerSignals)
#include "test_server_signals.moc"

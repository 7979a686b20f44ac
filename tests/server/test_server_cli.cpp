// The server binary: free ports printed, settings for the app written, the demo seeded only once;
// backups restored beside a running server and onto a fresh folder, and the modes verbs leave.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "admin/Verbs.h"
#include "seed/Seed.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <sys/stat.h>

namespace {
struct Running {
    std::unique_ptr<QProcess> p;
    int http = 0, https = 0;
    QString clientConfig;
};

// `plain`: with a plain HTTP listener as well.
Running launch(const QString& data, bool plain = true) {
    Running r;
    r.p = std::make_unique<QProcess>();
    QStringList args{"--data", data, "--https-port", "0", "--seed", "demo", "--quiet"};
    if (plain)
        args << "--http-port"
             << "0";
    r.p->start(QStringLiteral(SG_SERVER_BINARY), args);
    while (r.p->waitForReadyRead(30000) || r.p->state() == QProcess::Running) {
        while (r.p->canReadLine()) {
            const QString line = QString::fromUtf8(r.p->readLine()).trimmed();
            if (line.startsWith(QLatin1String("HTTP_PORT="))) r.http = line.mid(10).toInt();
            if (line.startsWith(QLatin1String("HTTPS_PORT="))) r.https = line.mid(11).toInt();
            if (line.startsWith(QLatin1String("CLIENT_CONFIG="))) r.clientConfig = line.mid(14);
        }
        if (r.https && !r.clientConfig.isEmpty()) break; // the ports come before the settings
        if (r.p->state() != QProcess::Running) break;
    }
    return r;
}

// Runs one verb on the data folder; its exit code, with what it wrote to standard error.
int verb(const QString& data, const QStringList& words, const QByteArray& input = {}, QString* err = nullptr) {
    QProcess p;
    p.start(QStringLiteral(SG_SERVER_BINARY), QStringList{"--data", data} + words);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return -1;
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int sessionsIn(const QString& sqliteFile) {
    Db db(sqliteFile);
    return db.one("SELECT COUNT(*) FROM sessions").value(0).toInt();
}

int stop(Running& r) {
    ::kill(pid_t(r.p->processId()), SIGTERM);
    r.p->waitForFinished(30000);
    return r.p->exitStatus() == QProcess::NormalExit ? r.p->exitCode() : -1;
}

httplib::Headers sessionOf(httplib::SSLClient& c, const char* account) {
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("user_name"), QString::fromLatin1(account));
    f.AddField(QStringLiteral("user_password"), QString::fromLatin1(kDemoPassword));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    const FormBody b = f.form(true);
    auto res = c.Post(endpointPath(Endpoint::Login), b.body.constData(), std::size_t(b.body.size()),
                      b.contentType.constData());
    if (!res) return {};
    const std::string cookie = res->get_header_value("Set-Cookie");
    return {{"Cookie", cookie.substr(0, cookie.find(';'))}};
}

int studentCount(int httpsPort, const QString& ca) {
    httplib::SSLClient c("127.0.0.1", httpsPort);
    c.set_ca_cert_path(ca.toLocal8Bit().constData());
    c.enable_server_certificate_verification(true);
    const httplib::Headers session = sessionOf(c, "teacher01");
    CatForm f(QStringLiteral("msg"));
    f.AddField(QStringLiteral("user_id"), QStringLiteral("20001"));
    f.AddField(QStringLiteral("school_id"), Deployment::current().school_id);
    f.AddField(QStringLiteral("grade"), QString());
    f.AddField(QStringLiteral("class"), QString());
    f.AddField(QStringLiteral("count"), 500);
    const FormBody b = f.form(true);
    auto res = c.Post(endpointPath(Endpoint::TotalRanking), session, b.body.constData(), std::size_t(b.body.size()),
                      b.contentType.constData());
    if (!res || res->status != 200) return -1;
    const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(res->body));
    if (!plain) return -1;
    return JsonNode::parseObject(*plain).value_or(JsonNode())["result"]["student"].count();
}
} // namespace

class TestServerCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        Deployment::install(Deployment::compiledIn());
    }

    void startTwiceKeepsOneDemoSchool() {
        for (int round = 0; round < 2; ++round) {
            // The second start has no plain listener, as when no --http-port is given.
            Running r = launch(dir.path(), round == 0);
            QVERIFY2(r.https > 0, "the server prints the ports it bound");
            QCOMPARE(r.http > 0, round == 0);
            QVERIFY(r.http != 8080 && r.https != 8443);
            DeploymentSettings cfg;
            QCOMPARE(Deployment::load(r.clientConfig, cfg), std::nullopt);
            QCOMPARE(studentCount(r.https, cfg.ca_certificates), 60);
            QCOMPARE(cfg.server_base_plain, QStringLiteral("https://127.0.0.1:%1").arg(r.https));
            QCOMPARE(cfg.server_base_secured, QStringLiteral("https://127.0.0.1:%1").arg(r.https));
            QCOMPARE(cfg.payload_iv, Deployment::current().payload_iv);
            QVERIFY(cfg.relay_endpoint.startsWith(QStringLiteral("https://127.0.0.1:%1/").arg(r.https)));
            QVERIFY(QFile::exists(cfg.ca_certificates));
            QCOMPARE(stop(r), 0);
        }
    }

    // A restore beside a running server is refused and changes nothing; with the server stopped
    // (or killed) it replaces the store. A backup carries the data folder's certificates and keys,
    // so a server restored into a fresh folder serves the certificate the apps already trust; a
    // backup of the store alone, as older builds made, still restores.
    void restoreWholeServer() {
        const QString data = dir.path(); // the demo school the first test served
        const QString store = QDir(data).filePath(QStringLiteral("schoolgems.sqlite"));
        const QString ca = QDir(data).filePath(QStringLiteral("ca.pem"));
        const QString backup = dir.filePath(QStringLiteral("school.backup"));
        Running r = launch(data);
        QVERIFY(r.https > 0);
        QCOMPARE(verb(data, {"backup", backup}), 0);
        const int inBackup = sessionsIn(backup);
        QCOMPARE(studentCount(r.https, ca), 60); // a sign-in, answered after the backup
        QCOMPARE(sessionsIn(store), inBackup + 1);
        QString err;
        QCOMPARE(verb(data, {"restore", backup}, {}, &err), 1);
        QVERIFY2(err.contains(QLatin1String("a server is running")), qPrintable(err));
        QCOMPARE(sessionsIn(store), inBackup + 1);
        QCOMPARE(studentCount(r.https, ca), 60);
        QCOMPARE(stop(r), 0);
        QCOMPARE(sessionsIn(store), inBackup + 2);
        QCOMPARE(verb(data, {"restore", backup}), 0);
        QCOMPARE(sessionsIn(store), inBackup);

        QTemporaryDir fresh;
        QCOMPARE(verb(fresh.path(), {"restore", dir.filePath(QStringLiteral("nothing"))}), 1);
        QCOMPARE(verb(fresh.path(), {"restore", backup}), 0);
        for (const char* name : {"ca.pem", "ca.key", "server.pem", "server.key"}) {
            const QString restored = QDir(fresh.path()).filePath(QLatin1String(name));
            QCOMPARE(contentOf(restored), contentOf(QDir(data).filePath(QLatin1String(name))));
            QCOMPARE(mode(restored), 0600);
        }
        Running moved = launch(fresh.path());
        QVERIFY(moved.https > 0);
        QCOMPARE(studentCount(moved.https, ca), 60); // verified against the original CA
        // A server that dies leaves no lock behind.
        ::kill(pid_t(moved.p->processId()), SIGKILL);
        QVERIFY(moved.p->waitForFinished(30000));
        QCOMPARE(verb(fresh.path(), {"restore", backup}), 0);

        const QString plain = dir.filePath(QStringLiteral("store-only.sqlite"));
        QCOMPARE(store::backupSqlite(store, plain), std::nullopt); // no files carried: a plain SQLite copy
        QTemporaryDir other;
        QCOMPARE(verb(other.path(), {"restore", plain}), 0);
        QCOMPARE(sessionsIn(QDir(other.path()).filePath(QStringLiteral("schoolgems.sqlite"))), inBackup);
        QVERIFY(!QFile::exists(QDir(other.path()).filePath(QStringLiteral("ca.pem"))));
    }

    // Verbs run by hand under a loose umask still leave the data folder and what they write in
    // it, and a backup, to the server's user alone.
    void verbsKeepTheirFilesPrivate() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("school"));
        const QString roster = tmp.filePath(QStringLiteral("roster.csv"));
        QFile f(roster);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("login,name_en,role,grade,class,class_no\namy,Amy Lam,student,Primary 4,4A,1\n");
        f.close();
        const mode_t saved = ::umask(022);
        const auto restore = qScopeGuard([saved] { ::umask(saved); });
        QCOMPARE(verb(data, {"admin", "add", "head"}, "headpassword\n"), 0);
        QCOMPARE(verb(data, {"import-roster", roster}), 0);
        QCOMPARE(verb(data, {"backup", tmp.filePath(QStringLiteral("school.backup"))}), 0);
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(tmp.filePath(QStringLiteral("school.backup"))), 0600);
        QDirIterator it(data, QDir::Files | QDir::Hidden);
        QVERIFY(it.hasNext());
        while (it.hasNext()) {
            const QString file = it.next();
            QCOMPARE(mode(file), 0600);
        }
    }

    // Verbs of one and two words: the longest name the words start with, whole words only.
    void verbsMatchWholeWords_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("verb"); // "" for none
        QTest::addColumn<int>("taken");
        QTest::newRow("one word") << QStringList{"backup", "f.tar"} << "backup" << 1;
        QTest::newRow("two words") << QStringList{"admin", "add", "ann"} << "admin add" << 2;
        QTest::newRow("the longer name") << QStringList{"admin", "reset-password", "x"} << "admin reset-password" << 2;
        QTest::newRow("first word alone") << QStringList{"admin"} << "admin" << 1;
        QTest::newRow("part of a word") << QStringList{"back"} << "" << 0;
        QTest::newRow("unknown second word") << QStringList{"admin", "remove"} << "admin" << 1;
    }
    void verbsMatchWholeWords() {
        QFETCH(QStringList, words);
        QFETCH(QString, verb);
        QFETCH(int, taken);
        static const Verb table[] = {{"admin", "", "", nullptr},
                                     {"admin add", "", "", nullptr},
                                     {"admin reset-password", "", "", nullptr},
                                     {"backup", "", "", nullptr}};
        qsizetype n = -1;
        const Verb* v = findVerb(table, words, &n);
        QCOMPARE(v ? QString::fromLatin1(v->name) : QString(), verb);
        QCOMPARE(int(n), taken);
    }

    void refusesBadOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("seed") << QStringList{"--seed", "everything"};
        QTest::newRow("port") << QStringList{"--http-port", "70000"};
        QTest::newRow("unknown") << QStringList{"--frobnicate", "1"};
        QTest::newRow("trusted proxy") << QStringList{"--trusted-proxy", "proxy.example"};
        QTest::newRow("missing config") << QStringList{"--config", "/nonexistent/settings.json"};
    }
    void refusesBadOptions() {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(QStringLiteral(SG_SERVER_BINARY), args + QStringList{"--data", dir.filePath("bad")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestServerCli)
#include "test_server_cli.moc"

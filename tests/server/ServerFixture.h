#pragma once
// A demo-school server in the test's own process, on free ports and a fresh data folder, and
// a client that packs requests with the app's own form and cipher code. Like the app, the client
// speaks HTTPS and carries a session: call() and send() sign in as the user the form names (or a
// demo student when it names none); callAs() and sendAs() take the cookie to send, if any.
// The store is SQLite in the data folder, or with SCHOOLGEMS_TEST_BACKEND=postgresql a database of
// its own, created and dropped, in the cluster SCHOOLGEMS_TEST_POSTGRES names: ctest runs each
// protocol test once per store. SG_START_SERVER skips the test when its store is not there.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "EndpointTable.h"
#include "JsonNode.h"
#include "http/Log.h"
#include "http/Server.h"
#include "store/Db.h"
#include "store/Password.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <httplib.h>

#include <initializer_list>
#include <memory>
#include <utility>

struct HttpAnswer {
    int status = 0; // 0: no answer at all
    QByteArray body;
    QString setCookie;
};

// Starts the fixture, or skips the whole test with one line when its store is not available.
#define SG_START_SERVER(fixture, ...)                                                                                  \
    do {                                                                                                               \
        if (const QString why = ServerFixture::unavailable(); !why.isEmpty()) QSKIP(qPrintable(why));                  \
        QVERIFY((fixture).start(__VA_ARGS__));                                                                         \
    } while (0)

class ServerFixture {
  public:
    ServerFixture() = default;
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;
    ~ServerFixture() {
        server.reset();
        if (pgName.isEmpty()) return;
        try {
            Db admin(adminAddress());
            admin.exec(("DROP DATABASE IF EXISTS " + pgName + " WITH (FORCE)").toUtf8().constData());
        } catch (const std::exception& e) {
            qWarning("cannot drop the test database: %s", e.what());
        }
    }

    static bool onPostgres() { return qEnvironmentVariable("SCHOOLGEMS_TEST_BACKEND") == QLatin1String("postgresql"); }
    static QString adminAddress() { return qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES"); }
    // Why this test's store cannot be had; "" when it can.
    static QString unavailable() {
        if (onPostgres() && adminAddress().isEmpty())
            return QStringLiteral("PostgreSQL store skipped: SCHOOLGEMS_TEST_POSTGRES is not set "
                                  "(scripts/with-postgres starts a cluster and sets it)");
        return {};
    }
    // The same address with another database name.
    static QString withDatabase(const QString& address, const QString& name) {
        const qsizetype scheme = address.indexOf(QLatin1String("://"));
        const qsizetype query = address.indexOf(QLatin1Char('?'));
        const QString base = query < 0 ? address : address.left(query);
        const QString rest = query < 0 ? QString() : address.mid(query);
        const qsizetype path = base.indexOf(QLatin1Char('/'), scheme + 3);
        return (path < 0 ? base : base.left(path)) + QLatin1Char('/') + name + rest;
    }
    // A fresh, empty database in the test cluster, dropped with the fixture.
    QString makePostgresDatabase() {
        const QString name = QStringLiteral("sg_test_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate());
        Db admin(adminAddress());
        admin.exec(("CREATE DATABASE " + name).toUtf8().constData());
        pgName = name;
        return withDatabase(adminAddress(), name);
    }

    // Where the server keeps its data, as Db opens it.
    QString database() const {
        return store.isEmpty() ? QDir(dir.path()).filePath(QStringLiteral("schoolgems.sqlite")) : store;
    }

    bool start(ListenerLimits limits = ListenerLimits::defaults()) {
        if (!dir.isValid()) return false;
        serverlog::setEnabled(false);
        // Hashing is not what these tests check; at full cost it was most of their time.
        Password::setCostForTests(1, 8 * 1024);
        Password::setIterationsForTests(1000);
        if (onPostgres() && store.isEmpty()) {
            if (!unavailable().isEmpty()) return false;
            try {
                store = makePostgresDatabase();
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
                return false;
            }
        }
        ServerOptions o;
        o.database = store;
        o.httpPort = 0; // on, for the tests of what plain HTTP may still do
        o.httpsPort = 0;
        o.dataDir = dir.path();
        o.settings = Deployment::compiledIn();
        o.seedDemo = demo;
        o.limits = limits;
        o.trustedProxies = trustedProxies;
        server = std::make_unique<SchoolServer>(o);
        const auto err = server->start();
        if (err) qWarning("%s", qPrintable(*err));
        return !err;
    }

    QString school() const { return Deployment::current().school_id; }

    // App settings that point at this server and trust its CA.
    DeploymentSettings clientSettings() const {
        DeploymentSettings d = Deployment::compiledIn();
        d.server_base_secured = QStringLiteral("https://127.0.0.1:%1").arg(server->httpsPort());
        d.server_base_plain = d.server_base_secured; // every call over TLS, as the server's own settings say
        d.web_base = d.server_base_secured;
        d.relay_endpoint = d.server_base_secured + QUrl(d.relay_endpoint).path();
        d.ca_certificates = server->caFile();
        return d;
    }

    // The user a packed form names, read back from its sealed or open `msg`.
    static QString namedUser(const FormBody* body) {
        if (!body) return {};
        QByteArray raw = body->body;
        if (!raw.startsWith("msg=")) return {};
        raw = QByteArray::fromPercentEncoding(raw.mid(4).replace('+', ' '));
        QString json = QString::fromUtf8(raw);
        if (const auto plain = CatEncrypt::try_decrypt(json)) json = *plain;
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        for (const char* f : {"user_id", "teacher_user_id", "code", "uid"}) {
            const QJsonValue v = o.value(QLatin1String(f));
            if (v.isString()) return v.toString();
            if (v.isDouble()) return QString::number(v.toInteger());
        }
        return {};
    }

    // A Cookie header value holding a fresh session of the user; "" for an unknown user.
    QString sessionCookie(const QString& userId) const {
        const QString token = server->openSessionFor(userId);
        return token.isEmpty() ? QString() : QStringLiteral("sg_session=") + token;
    }

    HttpAnswer sendAs(const char* path, const FormBody* body, bool secure, const QString& cookie) const {
        const std::string url = (secure ? "https://127.0.0.1:" + std::to_string(server->httpsPort())
                                        : "http://127.0.0.1:" + std::to_string(server->httpPort()));
        auto c = std::make_unique<httplib::Client>(url);
        if (secure) {
            c->set_ca_cert_path(server->caFile().toLocal8Bit().constData());
            c->enable_server_certificate_verification(true);
        }
        httplib::Headers headers;
        if (!cookie.isEmpty()) headers.emplace("Cookie", cookie.toStdString());
        auto r = body ? c->Post(path, headers, body->body.constData(), std::size_t(body->body.size()),
                                body->contentType.constData())
                      : c->Get(path, headers);
        if (!r) return {};
        HttpAnswer a{r->status, QByteArray::fromStdString(r->body), {}};
        a.setCookie = QString::fromStdString(r->get_header_value("Set-Cookie"));
        return a;
    }

    HttpAnswer send(const char* path, const FormBody* body, bool secure) const {
        const QString user = namedUser(body);
        return sendAs(path, body, secure, sessionCookie(user.isEmpty() ? QStringLiteral("30001") : user));
    }

    // Sends the sealed form of the fields and reads the answer envelope; missing on any failure.
    JsonNode callAs(const char* path, const CatForm& form, const QString& cookie, bool sealedAnswer = true) const {
        const FormBody body = form.form(true);
        return envelope(sendAs(path, &body, true, cookie), sealedAnswer);
    }

    // The same as the form's user. Always over HTTPS, as the app now sends every call; `secure`
    // stays for the callers written when the plain scheme was served.
    JsonNode call(const char* path, const CatForm& form, bool secure = true, bool sealedAnswer = true) const {
        Q_UNUSED(secure);
        const FormBody body = form.form(true);
        return envelope(send(path, &body, true), sealedAnswer);
    }

    static JsonNode envelope(const HttpAnswer& a, bool sealedAnswer) {
        if (a.status != 200) return {};
        QString text = QString::fromUtf8(a.body);
        if (sealedAnswer) {
            const auto plain = CatEncrypt::try_decrypt(text);
            if (!plain) return {};
            text = *plain;
        }
        return JsonNode::parseObject(text).value_or(JsonNode());
    }

    // Logs in as the app does; the answer's envelope and the Cookie header value it set ("" if none).
    std::pair<JsonNode, QString> login(const QString& account, const QString& password) const {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), account);
        f.AddField(QStringLiteral("user_password"), password);
        f.AddField(QStringLiteral("school_id"), school());
        const FormBody body = f.form(true);
        const HttpAnswer a = sendAs(endpointPath(Endpoint::Login), &body, true, {});
        return {envelope(a, true), a.setCookie.section(QLatin1Char(';'), 0, 0)};
    }

    // A form of text fields in the order given, with the school added first.
    CatForm form(std::initializer_list<std::pair<const char*, QString>> fields) const {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("school_id"), school());
        for (const auto& [k, v] : fields)
            f.AddField(QString::fromLatin1(k), v);
        return f;
    }

    // The student's five counts, as the home screen reads them.
    QList<int> gems(const QString& userId) const {
        const JsonNode a = call(endpointPath(Endpoint::UserGems), form({{"user_id", userId}}), true);
        QList<int> out;
        for (int i = 0; i < a["result"]["gem_name"].count(); ++i)
            out.append(a["result"]["gem_name"][i]["num"].asInt());
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<SchoolServer> server;
    QString store;                      // the PostgreSQL address, "" on SQLite
    QString pgName;                     // the database made for this fixture
    bool demo = true;                   // false: a school's first start, with no accounts at all
    QList<QHostAddress> trustedProxies; // --trusted-proxy
};

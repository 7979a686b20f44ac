// Staff signing in with the school's account: a provider on loopback over TLS (its certificate
// made here with openssl), serving discovery, its keys and a token endpoint that checks the PKCE
// verifier and hands out the ID token each case signs. The server's redirect is followed by hand.
#include "test_server_admin_env.h"

#include "seed/Seed.h"
#include "web/Oidc.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrlQuery>

#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>

#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using oidc::base64Url;

QByteArray paramBytes(EVP_PKEY* k, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(k, name, &bn);
    QByteArray out(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

QByteArray sign(EVP_PKEY* k, const QByteArray& data, bool ec) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t n = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, k);
    EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(data.constData()),
                   std::size_t(data.size()));
    QByteArray sig(qsizetype(n), '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()));
    EVP_MD_CTX_free(ctx);
    sig.resize(qsizetype(n));
    if (!ec) return sig;
    // DER to the r and s side by side that ES256 sends.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sig.constData());
    ECDSA_SIG* s = d2i_ECDSA_SIG(nullptr, &p, long(sig.size()));
    QByteArray raw(64, '\0');
    BN_bn2binpad(ECDSA_SIG_get0_r(s), reinterpret_cast<unsigned char*>(raw.data()), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(s), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
    ECDSA_SIG_free(s);
    return raw;
}

QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

class TestServerOidc : public QObject, public AdminEnv {
    Q_OBJECT

    QTemporaryDir certs;
    std::unique_ptr<httplib::SSLServer> provider;
    std::thread providerThread;
    int providerPort = 0;
    int reserved = -1;
    QString issuer;
    EVP_PKEY* rsa = nullptr;
    EVP_PKEY* ec = nullptr;
    EVP_PKEY* stranger = nullptr; // a key the provider never published
    // What the token endpoint answers for the next code, given the nonce the sign-in sent.
    std::function<QString(const QString& nonce)> mint;
    QString challenge; // from the authorization request, which the verifier must match

    QString token(const QJsonObject& claims, const char* alg = "RS256", EVP_PKEY* key = nullptr) {
        const bool isEc = QByteArray(alg) == "ES256";
        const QJsonObject header{{"alg", alg}, {"kid", isEc ? "e1" : "r1"}, {"typ", "JWT"}};
        const QByteArray data = (base64Url(json(header).toUtf8()) + "." + base64Url(json(claims).toUtf8())).toLatin1();
        if (QByteArray(alg) == "none") return QString::fromLatin1(data) + ".";
        return QString::fromLatin1(data) + "." + base64Url(sign(key ? key : isEc ? ec : rsa, data, isEc));
    }
    QJsonObject claims(const QString& nonce, const QString& email = QStringLiteral("wu@school.example")) const {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return {{"iss", issuer},      {"aud", "schoolgems"}, {"sub", "123"},   {"exp", double(now + 300)},
                {"iat", double(now)}, {"nonce", nonce},      {"email", email}, {"email_verified", true}};
    }

    // The sign-in as a browser makes it: the start, the provider's answer, the callback.
    struct Outcome {
        int status = 0;
        QByteArray body;
        QString location, session;
        QString state, browser;
    };
    Outcome signIn(const QString& replayState = {}, const QString& replayBrowser = {}) {
        httplib::Client c("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c.enable_server_certificate_verification(true);
        Outcome o;
        QString state = replayState, browser = replayBrowser;
        if (state.isEmpty()) {
            auto r = c.Get("/web/signin/oidc?next=%2Fadmin%2Forders");
            if (!r || r->status != 303) {
                o.status = r ? r->status : 0;
                o.body = r ? QByteArray::fromStdString(r->body) : QByteArray();
                return o;
            }
            const QUrl to(QString::fromStdString(r->get_header_value("Location")));
            const QUrlQuery q(to);
            if (!to.toString().startsWith(issuer + QStringLiteral("/auth?")) ||
                q.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
                q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded) != QLatin1String("openid email profile"))
                return o;
            state = q.queryItemValue(QStringLiteral("state"));
            challenge = q.queryItemValue(QStringLiteral("code_challenge"));
            const QString nonce = q.queryItemValue(QStringLiteral("nonce"));
            const auto mintNow = mint;
            mint = [mintNow, nonce](const QString&) { return mintNow(nonce); };
            browser = Sessions::cookieValue(r->get_header_value("Set-Cookie"), "sg_oidc");
        }
        o.state = state;
        o.browser = browser;
        auto r = c.Get("/web/signin/oidc/callback?code=thecode&state=" + state.toStdString(),
                       {{"Cookie", "sg_oidc=" + browser.toStdString()}});
        if (!r) return o;
        o.status = r->status;
        o.body = QByteArray::fromStdString(r->body);
        o.location = QString::fromStdString(r->get_header_value("Location"));
        for (const auto& [k, v] : r->headers)
            if (k == "Set-Cookie" && v.rfind(std::string(Sessions::kCookie) + "=", 0) == 0)
                o.session = QString::fromStdString(v.substr(0, v.find(';')));
        return o;
    }

  private slots:
    void initTestCase() {
        if (const QString why = ServerFixture::unavailable(); !why.isEmpty()) QSKIP(qPrintable(why));
        const QString key = certs.filePath(QStringLiteral("key.pem")),
                      cert = certs.filePath(QStringLiteral("cert.pem"));
        QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                    "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                    "subjectAltName=IP:127.0.0.1"}),
                 0);
        rsa = EVP_RSA_gen(2048);
        stranger = EVP_RSA_gen(2048);
        ec = EVP_EC_gen("P-256");
        provider = std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
        // The provider's port, held by a socket that does not listen until the provider takes it:
        // until then, a connection is refused at once.
        reserved = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        QVERIFY(::bind(reserved, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        QVERIFY(::getsockname(reserved, reinterpret_cast<sockaddr*>(&a), &len) == 0);
        providerPort = ntohs(a.sin_port);
        issuer = QStringLiteral("https://127.0.0.1:%1").arg(providerPort);
        s.oidc.issuer = issuer;
        s.oidc.clientId = QStringLiteral("schoolgems");
        s.oidc.clientSecret = QStringLiteral("s3cret value");
        s.oidc.caFile = cert;
        SG_START_SERVER(s);
        QVERIFY(openSchool());
        db->run("UPDATE users SET email = 'wu@school.example' WHERE user_name = 'mrwu'");
        db->run("UPDATE users SET email = 'amy@school.example' WHERE user_name = 'amy'");
    }

    void cleanupTestCase() {
        if (provider) provider->stop();
        if (providerThread.joinable()) providerThread.join();
        EVP_PKEY_free(rsa);
        EVP_PKEY_free(ec);
        EVP_PKEY_free(stranger);
    }

    // Before the provider answers: a clear message, and the password form still there.
    void providerUnreachable() {
        const Outcome o = signIn();
        QCOMPARE(o.status, 503);
        QVERIFY2(o.body.contains("sign-in service cannot be reached just now. Please try again later, or sign in with "
                                 "your password."),
                 o.body.constData());
        QVERIFY(o.body.contains("現在未能連接學校的登入服務"));
        QVERIFY(o.body.contains("id=\"signin-form\"") && o.body.contains("id=\"signin-oidc\""));
    }

    void signIns() {
        // The provider from here on.
        provider->Get("/.well-known/openid-configuration", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(json({{"issuer", issuer},
                                  {"authorization_endpoint", issuer + "/auth"},
                                  {"token_endpoint", issuer + "/token"},
                                  {"jwks_uri", issuer + "/jwks"},
                                  {"token_endpoint_auth_methods_supported", QJsonArray{"client_secret_basic"}}})
                                .toStdString(),
                            "application/json");
        });
        provider->Get("/jwks", [this](const httplib::Request&, httplib::Response& res) {
            size_t n = 0;
            EVP_PKEY_get_octet_string_param(ec, OSSL_PKEY_PARAM_PUB_KEY, nullptr, 0, &n);
            QByteArray point(qsizetype(n), '\0');
            EVP_PKEY_get_octet_string_param(ec, OSSL_PKEY_PARAM_PUB_KEY, reinterpret_cast<unsigned char*>(point.data()),
                                            n, &n);
            const QJsonArray keys{QJsonObject{{"kty", "RSA"},
                                              {"kid", "r1"},
                                              {"use", "sig"},
                                              {"alg", "RS256"},
                                              {"n", base64Url(paramBytes(rsa, OSSL_PKEY_PARAM_RSA_N))},
                                              {"e", base64Url(paramBytes(rsa, OSSL_PKEY_PARAM_RSA_E))}},
                                  QJsonObject{{"kty", "EC"},
                                              {"kid", "e1"},
                                              {"crv", "P-256"},
                                              {"x", base64Url(point.mid(1, 32))},
                                              {"y", base64Url(point.mid(33, 32))}}};
            res.set_content(json({{"keys", keys}}).toStdString(), "application/json");
        });
        provider->Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string basic = "Basic " + QByteArray("schoolgems:s3cret%20value").toBase64().toStdString();
            const QString verifier = QString::fromStdString(req.get_param_value("code_verifier"));
            const bool pkce =
                base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)) == challenge;
            if (req.get_header_value("Authorization") != basic || !pkce || req.get_param_value("code") != "thecode" ||
                req.get_param_value("grant_type") != "authorization_code") {
                res.status = 400;
                return;
            }
            res.set_content(json({{"id_token", mint({})}, {"token_type", "Bearer"}}).toStdString(), "application/json");
        });
        ::close(reserved);
        reserved = -1;
        QVERIFY(provider->bind_to_port("127.0.0.1", providerPort));
        providerThread = std::thread([this] { provider->listen_after_bind(); });
        while (!provider->is_running())
            std::this_thread::yield();

        const qint64 now = QDateTime::currentSecsSinceEpoch();
        struct Case {
            const char* name;
            std::function<QString(const QString&)> mint;
            int status;
            const char* says;
        };
        const QList<Case> cases = {
            {"good, RS256", [this](const QString& n) { return token(claims(n)); }, 303, nullptr},
            {"good, ES256", [this](const QString& n) { return token(claims(n), "ES256"); }, 303, nullptr},
            {"another audience",
             [this](const QString& n) {
                 QJsonObject c = claims(n);
                 c["aud"] = "another-client";
                 return token(c);
             },
             401, "could not be verified"},
            {"expired",
             [this, now](const QString& n) {
                 QJsonObject c = claims(n);
                 c["exp"] = double(now - 3600);
                 c["iat"] = double(now - 7200);
                 return token(c);
             },
             401, "could not be verified"},
            {"bad signature", [this](const QString& n) { return token(claims(n), "RS256", stranger); }, 401,
             "could not be verified"},
            {"no signature", [this](const QString& n) { return token(claims(n), "none"); }, 401,
             "could not be verified"},
            {"another sign-in's nonce", [this](const QString&) { return token(claims(QStringLiteral("other"))); }, 401,
             "could not be verified"},
            {"another issuer",
             [this](const QString& n) {
                 QJsonObject c = claims(n);
                 c["iss"] = "https://127.0.0.2";
                 return token(c);
             },
             401, "could not be verified"},
            {"unknown e-mail",
             [this](const QString& n) { return token(claims(n, QStringLiteral("nobody@school.example"))); }, 403,
             "No staff account of this school has the e-mail address nobody@school.example"},
            {"a student's e-mail",
             [this](const QString& n) { return token(claims(n, QStringLiteral("amy@school.example"))); }, 403,
             "No staff account of this school"},
            {"unverified e-mail",
             [this](const QString& n) {
                 QJsonObject c = claims(n);
                 c["email_verified"] = false;
                 return token(c);
             },
             403, "e-mail address is not verified"},
        };
        Outcome first;
        for (const Case& c : cases) {
            mint = c.mint;
            const Outcome o = signIn();
            QVERIFY2(
                o.status == c.status,
                qPrintable(
                    QStringLiteral("%1: %2 %3").arg(c.name).arg(o.status).arg(QString::fromUtf8(o.body.left(300)))));
            if (c.status == 303) {
                QCOMPARE(o.location, QStringLiteral("/admin/orders"));
                QVERIFY(!o.session.isEmpty());
                const Browser b{s, o.session, idOf(QStringLiteral("mrwu"))};
                QCOMPARE(b.get("/admin/orders").status, 200);
                if (first.state.isEmpty()) first = o;
            } else {
                QVERIFY2(o.session.isEmpty(), c.name);
                QVERIFY2(o.body.contains(c.says), qPrintable(c.name + QStringLiteral(": ") + o.body));
            }
        }
        // The first good answer again: its state was used.
        const Outcome replay = signIn(first.state, first.browser);
        QCOMPARE(replay.status, 400);
        QVERIFY(replay.body.contains("already used") && replay.session.isEmpty());
    }

    // A school that turned staff passwords off: students still sign in with theirs, staff not.
    void staffPasswordsOff() {
        ServerFixture off;
        off.oidc = s.oidc;
        off.oidc.staffPasswords = false;
        QVERIFY(off.start());
        httplib::SSLClient c("127.0.0.1", off.server->httpsPort());
        c.set_ca_cert_path(off.server->caFile().toLocal8Bit().constData());
        auto form = c.Get("/admin/");
        QVERIFY(form);
        QCOMPARE(form->status, 401);
        QVERIFY(form->body.find("id=\"signin-oidc-only\"") != std::string::npos);
        const std::string set = form->get_header_value("Set-Cookie");
        const QString token = QString::fromStdString(set.substr(0, set.find(';'))).section(QLatin1Char('='), 1);
        for (const auto& [login, status] : {std::pair{"teacher01", 403}, std::pair{"student13", 200}}) {
            const std::string body = "user_name=" + std::string(login) + "&user_password=" + kDemoPassword +
                                     "&csrf=" + Sessions::csrfFor(token).toStdString();
            auto r = c.Post("/web/signin", {{"Cookie", set.substr(0, set.find(';'))}}, body,
                            "application/x-www-form-urlencoded");
            QVERIFY(r);
            QCOMPARE(r->status, status);
            QCOMPARE(r->get_header_value("Set-Cookie").rfind("sg_session=", 0) == 0, status == 200);
            if (status == 403) QVERIFY(r->body.find("Staff sign in with the school") != std::string::npos);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerOidc)
#include "test_server_oidc.moc"

// Who may ask for what: forged requests against the demo school are refused and change nothing,
// the same requests with the right session go through, and the login brake holds.
#include "store/Db.h"
#include "api/Endpoints.h"
#include "store/Password.h"
#include "seed/Seed.h"
#include "ServerFixture.h"
#include "http/Sessions.h"
#include "web/Web.h"

#include <QDateTime>
#include <QDirIterator>
#include <QDir>
#include <QRegularExpression>

#include <atomic>

#include <sys/stat.h>

class TestServerSessions : public QObject {
    Q_OBJECT
    ServerFixture s;
    std::atomic<qint64> offset{0}; // added to the server's clock
    QString kiosk;                 // a running kiosk of teacher 20002

    QString snapshot() const {
        Db db(s.database());
        const Row r = db.one("SELECT (SELECT COUNT(*) FROM records), (SELECT COALESCE(SUM(g0 + g1 + g2 + g3 + g4), 0) FROM users), "
                             "(SELECT COUNT(*) FROM kiosks), (SELECT COUNT(*) FROM kiosk_scans), "
                             "(SELECT COUNT(*) FROM purchases), (SELECT COALESCE(SUM(stock), 0) FROM products)");
        QStringList out;
        for (const QVariant& v : r) out.append(v.toString());
        for (const Row& h : db.select("SELECT pw_hash FROM users ORDER BY id")) out.append(h[0].toString());
        return out.join(QLatin1Char('|'));
    }

    std::unique_ptr<httplib::SSLClient> client_;
    // One connection for many requests.
    httplib::SSLClient& client() {
        if (!client_) {
            client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", s.server->httpsPort());
            client_->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            client_->set_keep_alive(true);
            client_->set_tcp_nodelay(true);
        }
        return *client_;
    }

    static QString tokenOf(const QString& cookie) { return cookie.section(QLatin1Char('='), 1); }

    QString productId(const QString& name) const {
        const JsonNode list = s.call("/api/shop", s.form({{"user_id", "30002"}, {"type", "coupon"}}))["result"]["product"];
        for (int i = 0; i < list.count(); ++i)
            if (list[i]["name"].asText() == name) return list[i]["product_id"].asText();
        return {};
    }

    // An allocation of six gems that the student's balance covers.
    QString sixGemsOf(const QString& user) const {
        const QList<int> g = s.gems(user);
        QStringList parts;
        int left = 6;
        for (int i = 0; i < 5; ++i) {
            const int n = i < g.size() ? std::min(g[i], left) : 0;
            parts.append(QString::number(n));
            left -= n;
        }
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }

    // Runs one operation with the given cookie; true when the server carried it out.
    bool run(const QString& op, const QString& cookie) {
        if (op == QLatin1String("staff page")) {
            // The token the server would have put on this cookie's own page.
            const QString own = s.server->sessions().find(tokenOf(cookie)) ? s.server->sessions().find(tokenOf(cookie))->userId : QString();
            const std::string body = "code=20002&student=30005&g0=50&title=x&csrf=" +
                                     Sessions::csrfFor(tokenOf(cookie), own).toStdString();
            httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
            c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            const std::string path = "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
            auto r = c.Post(path.c_str(), {{"Cookie", cookie.toStdString()}}, body, "application/x-www-form-urlencoded");
            return r && r->status == 200 && r->body.find("id=\"result\"") != std::string::npos;
        }
        JsonNode a;
        if (op == QLatin1String("addKiosk")) {
            a = s.callAs("/api/kiosk/addKiosk", s.form({{"user_id", "20002"}, {"info", "x"}, {"minute", "30"},
                                                        {"gem_num", "[100,100,100,100,100]"}, {"password", "1"}, {"remark", ""}}), cookie);
        } else if (op == QLatin1String("scanKiosk")) {
            CatForm f(QStringLiteral("msg"));
            for (const auto& [k, v] : {std::pair{"teacher_user_id", QStringLiteral("20002")}, {"student_id", QStringLiteral("30001")},
                                       {"school_id", s.school()}, {"kiosk_id", kiosk}, {"lang", QStringLiteral("en")}})
                f.AddField(QString::fromLatin1(k), v);
            a = s.callAs("/api/kiosk/scanKiosk", f, cookie);
        } else if (op == QLatin1String("buy")) {
            a = s.callAs("/api/shop/buyItem", s.form({{"user_id", "30002"}, {"product_id", productId(QStringLiteral("Notebook"))},
                                                      {"type", "coupon"}, {"gem_num", sixGemsOf("30002")}}), cookie);
        } else if (op == QLatin1String("profile")) {
            a = s.callAs("/api/userProfile", s.form({{"user_id", "30002"}}), cookie);
            if (a["success"].asBool()) return !a["result"]["name_en"].asText().isEmpty();
        } else if (op == QLatin1String("other school")) {
            CatForm f(QStringLiteral("msg"));
            f.AddField(QStringLiteral("school_id"), QStringLiteral("00000000000000000000000000000000"));
            f.AddField(QStringLiteral("user_id"), QStringLiteral("30002"));
            a = s.callAs("/api/userProfile", f, cookie);
        }
        if (a.isMissing()) return false;
        if (!a["success"].asBool()) {
            [&] { QVERIFY2(!a["reason"].asText().isEmpty(), "a refusal says why"); }();
            return false;
        }
        return true;
    }

    QString cookieOf(const QString& who) {
        if (who == QLatin1String("none")) return {};
        if (who == QLatin1String("expired")) {
            const QString c = s.sessionCookie(QStringLiteral("30002"));
            offset += Sessions::kLifetime + 1;
            return c;
        }
        if (who == QLatin1String("revoked")) {
            const QString c = s.sessionCookie(QStringLiteral("30002"));
            const JsonNode a = s.callAs("/api/userProfile/changeUserPassword",
                                        s.form({{"user_id", "30002"}, {"user_password", kDemoPassword}, {"new_user_password", "fresh-1"}}), c);
            [&] { QVERIFY(a["success"].asBool()); }();
            return c;
        }
        return s.sessionCookie(who);
    }

private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        s.server->sessions().setClock([this] { return QDateTime::currentSecsSinceEpoch() + offset.load(); });
        kiosk = s.call("/api/kiosk/addKiosk", s.form({{"user_id", "20002"}, {"info", "x"}, {"minute", "600"},
                                                      {"gem_num", "[1,0,0,0,0]"}, {"password", "1"}, {"remark", ""}}))["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
    }

    void forgedRequestsAreRefused_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("who");
        QTest::newRow("student awards through the staff page") << "staff page" << "30001";
        QTest::newRow("student sets up a kiosk as a teacher") << "addKiosk" << "30001";
        QTest::newRow("student scans as a teacher") << "scanKiosk" << "30001";
        QTest::newRow("purchase for another student") << "buy" << "30001";
        QTest::newRow("profile of another student") << "profile" << "30001";
        QTest::newRow("request naming another school") << "other school" << "30002";
        QTest::newRow("teacher buys for a student") << "buy" << "20002";
        QTest::newRow("other teacher's kiosk") << "scanKiosk" << "20003";
        QTest::newRow("other teacher through the staff page") << "staff page" << "20003";
        QTest::newRow("no cookie") << "buy" << "none";
        QTest::newRow("expired cookie") << "buy" << "expired";
        QTest::newRow("revoked by a password change") << "buy" << "revoked";
        QTest::newRow("staff page, no cookie") << "staff page" << "none";
    }
    void forgedRequestsAreRefused() {
        QFETCH(QString, op);
        QFETCH(QString, who);
        const QString cookie = cookieOf(who);
        const QString before = snapshot();
        QCOMPARE(run(op, cookie), false);
        QCOMPARE(snapshot(), before);
        offset = 0;
    }

    void rightSessionGoesThrough_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("who");
        QTest::newRow("teacher awards through the staff page") << "staff page" << "20002";
        QTest::newRow("teacher sets up a kiosk") << "addKiosk" << "20002";
        QTest::newRow("teacher scans at the kiosk") << "scanKiosk" << "20002";
        QTest::newRow("student reads the profile") << "profile" << "30002";
        QTest::newRow("student buys") << "buy" << "30002";
    }
    void rightSessionGoesThrough() {
        QFETCH(QString, op);
        QFETCH(QString, who);
        const QString before = snapshot();
        QVERIFY(run(op, s.sessionCookie(who)));
        if (op != QLatin1String("profile")) QVERIFY(snapshot() != before);
    }

    // The account read with the session is the one in the store at that request, not one kept
    // from an earlier request of the same session.
    void readsShowTheAccountAsItIsNow() {
        const QString cookie = s.sessionCookie(QStringLiteral("30003"));
        const JsonNode first = s.callAs("/api/userProfile", s.form({{"user_id", "30003"}}), cookie);
        QCOMPARE(first["success"].asBool(), true);
        const QString name = first["result"]["name_en"].asText();
        const qint64 g0 = s.callAs("/api/userProfile/UserGems", s.form({{"user_id", "30003"}}), cookie)["result"]["gem_name"][0]["num"].asInt();
        {
            Db db(s.database());
            db.run("UPDATE users SET name_en = ?2, g0 = g0 + 7 WHERE id = ?1", {QStringLiteral("30003"), QStringLiteral("Renamed Student")});
        }
        const JsonNode after = s.callAs("/api/userProfile", s.form({{"user_id", "30003"}}), cookie);
        QCOMPARE(after["result"]["name_en"].asText(), QStringLiteral("Renamed Student"));
        QCOMPARE(after["result"]["class"].asText(), first["result"]["class"].asText());
        QCOMPARE(s.callAs("/api/userProfile/UserGems", s.form({{"user_id", "30003"}}), cookie)["result"]["gem_name"][0]["num"].asInt(), g0 + 7);
        // Another user's profile through this session stays refused.
        QCOMPARE(s.callAs("/api/userProfile", s.form({{"user_id", "30004"}}), cookie)["success"].asBool(), false);
        Db(s.database()).run("UPDATE users SET name_en = ?2, g0 = g0 - 7 WHERE id = ?1", {QStringLiteral("30003"), name});
    }

    void loginSetsASessionCookie() {
        const auto [answer, cookie] = s.login(QStringLiteral("student04"), QString::fromLatin1(kDemoPassword));
        QCOMPARE(answer["success"].asBool(), true);
        QVERIFY(QRegularExpression(QStringLiteral("^sg_session=[0-9a-f]{64}$")).match(cookie).hasMatch());
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), QStringLiteral("student04"));
        f.AddField(QStringLiteral("user_password"), QString::fromLatin1(kDemoPassword));
        f.AddField(QStringLiteral("school_id"), s.school());
        const FormBody b = f.form(true);
        const QStringList attrs = s.sendAs("/api/login", &b, true, {}).setCookie.split(QStringLiteral("; "));
        for (const char* a : {"Secure", "HttpOnly", "SameSite=Strict", "Path=/"}) QVERIFY2(attrs.contains(QLatin1String(a)), a);
        QCOMPARE(s.callAs("/api/userProfile/UserGems", s.form({{"user_id", "30004"}}), cookie)["success"].asBool(), true);
        QCOMPARE(s.callAs("/api/userProfile/UserGems", s.form({{"user_id", "30005"}}), cookie)["success"].asBool(), false);
        // A failed login sets none.
        QVERIFY(s.login(QStringLiteral("student04"), QStringLiteral("wrong"))
                    .second.isEmpty());
    }

    // One key derivation, whether the account exists or not.
    void loginCostsOneDerivation_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("right password") << "student11" << kDemoPassword;
        QTest::newRow("wrong password") << "student11" << "guess";
        QTest::newRow("unknown account") << "nobody99" << "guess";
        QTest::newRow("empty account") << "" << "";
    }
    void loginCostsOneDerivation() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        const quint64 before = Password::derivations();
        s.login(account, password);
        QCOMPARE(Password::derivations() - before, quint64(1));
    }

    void throttling_data() {
        QTest::addColumn<QString>("account");
        QTest::newRow("known account") << "student12";
        QTest::newRow("unknown account") << "nobody12";
    }
    void throttling() {
        QFETCH(QString, account);
        offset = 0;
        for (int i = 0; i < LoginThrottle::kFree; ++i)
            QCOMPARE(s.login(account, QStringLiteral("guess")).first["reason"].asText(), QStringLiteral("Incorrect account or password"));
        const quint64 before = Password::derivations();
        const JsonNode shut = s.login(account, QString::fromLatin1(kDemoPassword)).first;
        QCOMPARE(shut["success"].asBool(), false);
        QVERIFY(shut["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        QCOMPARE(Password::derivations(), before); // a shut account costs no derivation
        offset = LoginThrottle::kFirstDelay - 2;
        QCOMPARE(s.login(account, QString::fromLatin1(kDemoPassword)).first["success"].asBool(), false);
        offset = LoginThrottle::kFirstDelay + 1;
        const bool known = account.startsWith(QLatin1String("student"));
        QCOMPARE(s.login(account, QString::fromLatin1(kDemoPassword)).first["success"].asBool(), known);
        if (!known) { // another failure doubles the delay
            offset = 2 * LoginThrottle::kFirstDelay;
            QVERIFY(s.login(account, QStringLiteral("x")).first["reason"].asText().startsWith(QLatin1String("Too many")));
            offset = 3 * LoginThrottle::kFirstDelay + 2;
            QCOMPARE(s.login(account, QStringLiteral("x")).first["reason"].asText(), QStringLiteral("Incorrect account or password"));
        }
        offset = 0;
    }

    // The current password of a password change is guessed as at a login: the same brake, and a
    // shut account is shut for both.
    void passwordChangeIsBraked() {
        offset = 0;
        const auto [login, cookie] = s.login(QStringLiteral("student15"), QString::fromLatin1(kDemoPassword));
        const QString id = login["result"]["user_id"].asText();
        QVERIFY(!id.isEmpty() && !cookie.isEmpty());
        auto change = [&](const QString& current) {
            return s.callAs("/api/userProfile/changeUserPassword",
                            s.form({{"user_id", id}, {"user_password", current}, {"new_user_password", "fresh-2"}}), cookie);
        };
        for (int i = 0; i < LoginThrottle::kFree; ++i)
            QCOMPARE(change(QStringLiteral("guess"))["reason"].asText(), QStringLiteral("The current password is incorrect"));
        const quint64 before = Password::derivations();
        const JsonNode shut = change(QString::fromLatin1(kDemoPassword));
        QCOMPARE(shut["success"].asBool(), false);
        QVERIFY(shut["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        QVERIFY(s.login(QStringLiteral("student15"), QString::fromLatin1(kDemoPassword)).first["reason"].asText().startsWith(
            QLatin1String("Too many failed logins")));
        QCOMPARE(Password::derivations(), before);
        offset = LoginThrottle::kFirstDelay + 1;
        QCOMPARE(change(QStringLiteral("guess"))["reason"].asText(), QStringLiteral("The current password is incorrect"));
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // A login as a proxy on this host forwards it, for the client `forwardedFor` ("" for none).
    JsonNode loginFrom(const QString& account, const QString& password, const QString& forwardedFor) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), account);
        f.AddField(QStringLiteral("user_password"), password);
        f.AddField(QStringLiteral("school_id"), s.school());
        const FormBody body = f.form(true);
        httplib::Headers h;
        if (!forwardedFor.isEmpty()) h.emplace("X-Forwarded-For", forwardedFor.toStdString());
        auto r = client().Post("/api/login", h, body.body.constData(), std::size_t(body.body.size()), body.contentType.constData());
        return r ? ServerFixture::envelope({r->status, QByteArray::fromStdString(r->body), {}}, true) : JsonNode();
    }

    // One client guessing across many accounts, each below its own brake, is shut by the brake on
    // its address, and only that client; the failures there do not go with a success.
    void oneAddressIsBrakedAcrossAccounts() {
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
        const QString right = QString::fromLatin1(kDemoPassword);
        for (int i = 0; i < LoginThrottle::kFreePerAddress; ++i)
            QCOMPARE(loginFrom(QStringLiteral("nobody-%1").arg(i), QStringLiteral("guess"), {})["reason"].asText(),
                     QStringLiteral("Incorrect account or password"));
        const quint64 before = Password::derivations();
        QVERIFY(loginFrom(QStringLiteral("student16"), right, {})["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        QCOMPARE(Password::derivations(), before);
        // Another client, as a proxy on this host names it, is not shut.
        QCOMPARE(loginFrom(QStringLiteral("student16"), right, QStringLiteral("198.51.100.4"))["success"].asBool(), true);
        offset = LoginThrottle::kFirstDelay + 1;
        QCOMPARE(loginFrom(QStringLiteral("student16"), right, {})["success"].asBool(), true);
        // Still past the address's free tries: the next failure shuts it again at once.
        QCOMPARE(loginFrom(QStringLiteral("nobody-x"), QStringLiteral("guess"), {})["reason"].asText(),
                 QStringLiteral("Incorrect account or password"));
        QVERIFY(loginFrom(QStringLiteral("student16"), right, {})["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // Behind a proxy on this host the client is the address the proxy adds last; what the client
    // wrote before it changes nothing.
    void aProxyNamesTheClient() {
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
        LoginThrottle brake(s.server->sessions());
        for (int i = 0; i < LoginThrottle::kFreePerAddress; ++i)
            brake.failed(s.school() + QStringLiteral("\nnobody-%1").arg(i), QStringLiteral("203.0.113.7"));
        // A success adds no failure and a shut try costs none, so the cases leave the brake as it is.
        const std::pair<const char*, bool> cases[] = {
            {"203.0.113.7", true},                // the guesser
            {"198.51.100.9, 203.0.113.7", true},  // the guesser, behind a made-up entry
            {"203.0.113.8", false},               // another client
            {"203.0.113.7, 203.0.113.9", false},  // the guesser's entry first, another client last
            {"", false},                          // the proxy itself
        };
        for (const auto& [forwardedFor, shut] : cases) {
            const JsonNode a = loginFrom(QStringLiteral("student17"), QString::fromLatin1(kDemoPassword),
                                         QString::fromLatin1(forwardedFor));
            QVERIFY2(a["success"].asBool() == !shut, forwardedFor);
        }
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // A name no account can have is refused before the brake keeps it.
    void oversizedNamesLeaveNoTrace() {
        const auto count = [&] { return Db(s.database()).one("SELECT COUNT(*) FROM login_failures").value(0).toLongLong(); };
        const qint64 before = count();
        const JsonNode a = s.login(QString(4500, QLatin1Char('n')), QStringLiteral("guess")).first;
        QCOMPARE(a["reason"].asText(), QStringLiteral("Incorrect account or password"));
        QCOMPARE(count(), before);
        QCOMPARE(s.login(QStringLiteral("nobody-short"), QStringLiteral("guess")).first["reason"].asText(),
                 QStringLiteral("Incorrect account or password"));
        QCOMPARE(count(), before + 2); // the account and the address
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // A state-changing call from a page of another site is refused, whatever its cookie; the app
    // sends neither header, and a page of this server may.
    void postsFromAnotherSiteAreRefused_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("viaRelay");
        QTest::addColumn<bool>("refused");
        const QString own = QStringLiteral("https://127.0.0.1:%1").arg(s.server->httpsPort());
        QTest::newRow("foreign origin") << "Origin" << "https://evil.example" << false << true;
        QTest::newRow("foreign origin, relay") << "Origin" << "https://evil.example" << true << true;
        QTest::newRow("null origin") << "Origin" << "null" << false << true;
        QTest::newRow("own origin on another port") << "Origin" << "https://127.0.0.1:1" << false << true;
        QTest::newRow("own origin over http") << "Origin" << QStringLiteral("http://127.0.0.1:%1").arg(s.server->httpsPort()) << false << true;
        QTest::newRow("cross-site fetch") << "Sec-Fetch-Site" << "cross-site" << false << true;
        QTest::newRow("cross-site fetch, relay") << "Sec-Fetch-Site" << "cross-site" << true << true;
        QTest::newRow("own origin") << "Origin" << own << false << false;
        QTest::newRow("same-origin fetch") << "Sec-Fetch-Site" << "same-origin" << false << false;
        QTest::newRow("as the app sends it") << "" << "" << false << false;
        QTest::newRow("as the app sends it, relay") << "" << "" << true << false;
    }
    void postsFromAnotherSiteAreRefused() {
        QFETCH(QString, header);
        QFETCH(QString, value);
        QFETCH(bool, viaRelay);
        QFETCH(bool, refused);
        CatForm f = s.form({{"user_id", "20002"}, {"info", "x"}, {"minute", "30"}, {"gem_num", "[1,0,0,0,0]"},
                            {"password", "1"}, {"remark", ""}});
        if (viaRelay) f.AddField(QStringLiteral("phptarget"), QStringLiteral("addKiosk"));
        const FormBody body = f.form(true);
        httplib::Headers h{{"Cookie", s.sessionCookie(QStringLiteral("20002")).toStdString()}};
        if (!header.isEmpty()) h.emplace(header.toStdString(), value.toStdString());
        const std::string path = viaRelay ? QUrl(Deployment::current().relay_endpoint).path().toStdString()
                                          : std::string("/api/kiosk/addKiosk");
        const QString before = snapshot();
        auto r = client().Post(path.c_str(), h, body.body.constData(), std::size_t(body.body.size()),
                               body.contentType.constData());
        QVERIFY(r);
        QCOMPARE(r->status, refused ? 403 : 200);
        QCOMPARE(snapshot() == before, refused);
    }

    // Every answer over HTTPS keeps to HTTPS, is never framed and is never sniffed for a type.
    void safetyHeaders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("secure");
        QTest::newRow("staff page") << "/Plan/index.php" << true;
        QTest::newRow("app operation") << "/api/version/getVersion" << true;
        QTest::newRow("no such page") << "/nothing-here" << true;
        QTest::newRow("plain listener") << "/api/version/getVersion" << false;
    }
    void safetyHeaders() {
        QFETCH(QString, path);
        QFETCH(bool, secure);
        std::unique_ptr<httplib::Client> plain;
        httplib::Result r = secure ? client().Get(path.toStdString().c_str())
                                   : (plain = std::make_unique<httplib::Client>("127.0.0.1", s.server->httpPort()))->Get(path.toStdString().c_str());
        QVERIFY(r);
        QCOMPARE(r->get_header_value("X-Content-Type-Options"), std::string("nosniff"));
        QCOMPARE(r->has_header("Strict-Transport-Security"), secure);
        if (!secure) return;
        QVERIFY(r->get_header_value("Strict-Transport-Security").rfind("max-age=", 0) == 0);
        bool framesRefused = false;
        for (std::size_t i = 0; i < r->get_header_value_count("Content-Security-Policy"); ++i)
            framesRefused |= r->get_header_value("Content-Security-Policy", i).find("frame-ancestors 'none'") != std::string::npos;
        QVERIFY(framesRefused);
    }

    // What the server creates is its user's alone, and a store left readable by an older server
    // is closed at start.
    void dataIsTheServerUsersAlone() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("fresh/data"));
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        for (const bool storeLeftOpen : {false, true}) {
            if (storeLeftOpen) {
                QVERIFY(QFile::setPermissions(QDir(data).filePath(QStringLiteral("schoolgems.sqlite")),
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
                QCOMPARE(mode(QDir(data).filePath(QStringLiteral("schoolgems.sqlite"))), 0644);
                ::umask(022);
            }
            ServerOptions o;
            o.httpsPort = 0;
            o.dataDir = data;
            o.settings = Deployment::compiledIn();
            SchoolServer server(o);
            QCOMPARE(server.start(), std::nullopt);
            server.stop();
            QCOMPARE(mode(tmp.filePath(QStringLiteral("fresh"))), 0700);
            QCOMPARE(mode(data), 0700);
            QDirIterator it(data, QDir::Files | QDir::Hidden);
            int files = 0;
            while (it.hasNext()) {
                const QString f = it.next();
                ++files;
                QVERIFY2((mode(f) & 077) == 0, qPrintable(f + QStringLiteral(" is open to others")));
            }
            QVERIFY(files >= 4); // the store, the client settings, the certificates and their keys
        }
    }

    void signInGoesBackOnlyToAPageOfThisServer_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("redirect");
        QTest::newRow("plan page") << "/Plan/index.php?id=1" << true;
        QTest::newRow("another site") << "https://example.invalid/x" << false;
        QTest::newRow("scheme-relative") << "//example.invalid/Plan/index.php" << false;
        QTest::newRow("api path") << "/api/login" << false;
    }
    void signInGoesBackOnlyToAPageOfThisServer() {
        QFETCH(QString, next);
        QFETCH(bool, redirect);
        httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        auto form = c.Get("/Plan/index.php?id=1");
        QVERIFY(form);
        QCOMPARE(form->status, 401);
        const std::string set = form->get_header_value("Set-Cookie");
        const QString token = QString::fromStdString(set.substr(0, set.find(';'))).section(QLatin1Char('='), 1);
        const std::string body = "user_name=student13&user_password=" + std::string(kDemoPassword) + "&csrf=" +
                                 Sessions::csrfFor(token).toStdString() + "&next=" +
                                 QUrl::toPercentEncoding(next).toStdString();
        auto r = c.Post("/web/signin", {{"Cookie", set.substr(0, set.find(';'))}}, body, "application/x-www-form-urlencoded");
        QVERIFY(r);
        QCOMPARE(r->get_header_value("Location").empty(), !redirect);
        QCOMPARE(r->status, redirect ? 303 : 200);
        QVERIFY(r->get_header_value("Set-Cookie").rfind("sg_session=", 0) == 0);
        // Without the sign-in form's token nothing is signed in.
        auto forged = c.Post("/web/signin", body.substr(0, body.find("&csrf=")), "application/x-www-form-urlencoded");
        QVERIFY(forged);
        QCOMPARE(forged->status, 403);
        QVERIFY(forged->get_header_value("Set-Cookie").empty());
    }

    // Every route of the tables, spelt as a look-alike (a dot as another character, another case,
    // something after it) or as itself, with no cookie or one the server never made: no page, no
    // form token, no change. The look-alikes match no route at all.
    void lookAlikesAreRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("exact");
        QStringList paths;
        for (const Endpoint& e : endpoints()) paths << QString::fromLatin1(e.path);
        for (const web::PageRule& r : web::pageRules(Deployment::current())) paths << QString::fromStdString(r.path);
        paths << QStringLiteral("/web/signin") << QUrl(Deployment::current().relay_endpoint).path();
        const QString madeUp = QStringLiteral("sg_session=") + Sessions::randomToken();
        for (const QString& p : paths) {
            QStringList looks;
            if (p.contains(QLatin1Char('.')))
                for (const char c : {'X', '_', '/'}) looks << QString(p).replace(QLatin1Char('.'), QLatin1Char(c));
            looks << p.toUpper() << p.toLower() << p + QStringLiteral("x") << p + QStringLiteral("/")
                  << QStringLiteral("/") + p << p + QStringLiteral("%00");
            looks.removeAll(p);
            looks.removeDuplicates();
            for (const QString& cookie : {QString(), madeUp}) {
                const char* who = cookie.isEmpty() ? "no cookie" : "made-up cookie";
                QTest::addRow("%s, %s", qPrintable(p), who) << p << cookie << true;
                for (const QString& l : looks) QTest::addRow("%s, %s", qPrintable(l), who) << l << cookie << false;
            }
        }
    }
    void lookAlikesAreRefused() {
        QFETCH(QString, path);
        QFETCH(QString, cookie);
        QFETCH(bool, exact);
        const QString before = snapshot();
        // The fields of every page and operation at once, naming a teacher, with the form token the
        // made-up cookie would carry if the server had issued it.
        CatForm f = s.form({{"user_id", "20001"}, {"teacher_user_id", "20001"}, {"kiosk_id", kiosk}, {"student_id", "30005"},
                            {"info", "x"}, {"minute", "30"}, {"gem_num", "[100,100,100,100,100]"}});
        const QString fields = QStringLiteral("&code=20001&uid=20001&sid=%1&tid=1&level=0&student=30005&g0=100&g1=100&title=x&csrf=%2")
                                   .arg(s.school(), Sessions::csrfFor(tokenOf(cookie), QStringLiteral("20001")));
        const QByteArray body = f.form(true).body + fields.toUtf8();
        httplib::Headers h;
        if (!cookie.isEmpty()) h.emplace("Cookie", cookie.toStdString());
        const std::string p = path.toStdString();
        auto get = client().Get((p + '?' + fields.mid(1).toStdString()).c_str(), h);
        auto post = client().Post(p.c_str(), h, body.constData(), std::size_t(body.size()), "application/x-www-form-urlencoded");
        QVERIFY(get && post);
        for (const auto* r : {&get, &post}) {
            const httplib::Response& a = **r;
            if (!exact) QCOMPARE(a.status, 404);
            QVERIFY2(a.body.find("award-form") == std::string::npos, "no page of the staff");
            QVERIFY2(a.body.find("name=\"student\"") == std::string::npos, "no list of students");
        }
        if (exact && post->status == 200) { // an operation of the app: its envelope says no
            const bool open = path == QLatin1String("/api/version/getVersion") || path == QLatin1String("/api/login") ||
                              path == QUrl(Deployment::current().relay_endpoint).path();
            bool sealed = false;
            for (const Endpoint& e : endpoints())
                if (path == QLatin1String(e.path)) sealed = e.answer == Answer::Sealed;
            const JsonNode env = ServerFixture::envelope({200, QByteArray::fromStdString(post->body), {}}, sealed);
            if (!open) QCOMPARE(env["success"].asBool(), false);
        }
        QCOMPARE(snapshot(), before);
    }

    // Every path the server serves has a rule: without a session, or with another user's, only
    // the version check and the login answer; a student's own session opens no staff operation.
    void everyPathNeedsItsSession_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("served");
        for (const Endpoint& e : endpoints()) {
            const bool open = e.access.need == Access::Need::Nothing;
            const bool staff = e.access.need == Access::Need::StaffUser;
            const bool member = e.access.need == Access::Need::SchoolMember;
            QTest::addRow("%s, no cookie", e.path) << e.path << "none" << open;
            QTest::addRow("%s, another student", e.path) << e.path << "30002" << (open || member);
            QTest::addRow("%s, the student named", e.path) << e.path << "30001" << !staff;
        }
    }
    void everyPathNeedsItsSession() {
        QFETCH(QString, path);
        QFETCH(QString, who);
        QFETCH(bool, served);
        const Endpoint* e = nullptr;
        for (const Endpoint& x : endpoints())
            if (path == QLatin1String(x.path)) e = &x;
        QVERIFY(e);
        if (e->access.need == Access::Need::Nothing)
            QVERIFY2(path == QLatin1String("/api/version/getVersion") || path == QLatin1String("/api/login"),
                     "only the version check and the login are open");
        const QString cookie = who == QLatin1String("none") ? QString() : s.sessionCookie(who);
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QString::fromLatin1(e->access.field ? e->access.field : "user_id"), QStringLiteral("30001"));
        FormBody body = f.form(true);
        if (e->body == Body::Open) {
            const QByteArray json = "{\"school_id\":\"" + s.school().toLatin1() + "\",\"grade\":\"4\"}";
            body.body = "msg=" + QUrl::toPercentEncoding(QString::fromLatin1(json));
        }
        const HttpAnswer a = s.sendAs(e->path, e->body == Body::None ? nullptr : &body, true, cookie);
        const JsonNode env = ServerFixture::envelope(a, e->answer == Answer::Sealed);
        QVERIFY2(!env.isMissing(), "every refusal is the usual envelope");
        if (served) return; // what the operation then makes of these fields is its own tests' business
        QCOMPARE(env["success"].asBool(), false);
        QVERIFY(!env["reason"].asText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerSessions)
#include "test_server_sessions.moc"

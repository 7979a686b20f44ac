// The web side of sessions: posts from another site are refused, the safety headers, data that
// is the server user's alone, sign-in going back only to this server's pages, look-alike names
// refused, and every path needing its session.

#include "EndpointTable.h"
#include "test_server_sessions_env.h"

class TestServerSessionsWeb : public SessionsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }

    // A state-changing call from a page of another site is refused, whatever its cookie; the app
    // sends neither header, and a page of this server may.
    void postsFromAnotherSiteAreRefused_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("viaRelay");
        QTest::addColumn<bool>("refused");
        const QString own = QStringLiteral("https://127.0.0.1:%1").arg(s.server->httpsPort());
        QTest::newRow("foreign origin") << "Origin"
                                        << "https://evil.example" << false << true;
        QTest::newRow("foreign origin, relay") << "Origin"
                                               << "https://evil.example" << true << true;
        QTest::newRow("null origin") << "Origin"
                                     << "null" << false << true;
        QTest::newRow("own origin on another port") << "Origin"
                                                    << "https://127.0.0.1:1" << false << true;
        QTest::newRow("own origin over http")
            << "Origin" << QStringLiteral("http://127.0.0.1:%1").arg(s.server->httpsPort()) << false << true;
        QTest::newRow("cross-site fetch") << "Sec-Fetch-Site"
                                          << "cross-site" << false << true;
        QTest::newRow("cross-site fetch, relay") << "Sec-Fetch-Site"
                                                 << "cross-site" << true << true;
        QTest::newRow("own origin") << "Origin" << own << false << false;
        QTest::newRow("same-origin fetch") << "Sec-Fetch-Site"
                                           << "same-origin" << false << false;
        QTest::newRow("as the app sends it") << ""
                                             << "" << false << false;
        QTest::newRow("as the app sends it, relay") << ""
                                                    << "" << true << false;
    }
    void postsFromAnotherSiteAreRefused() {
        QFETCH(QString, header);
        QFETCH(QString, value);
        QFETCH(bool, viaRelay);
        QFETCH(bool, refused);
        CatForm f = s.form({{"user_id", "20002"},
                            {"info", "x"},
                            {"minute", "30"},
                            {"gem_num", "[1,0,0,0,0]"},
                            {"password", "1"},
                            {"remark", ""}});
        if (viaRelay) f.AddField(QStringLiteral("phptarget"), QStringLiteral("addKiosk"));
        const FormBody body = f.form(true);
        httplib::Headers h{{"Cookie", s.sessionCookie(QStringLiteral("20002")).toStdString()}};
        if (!header.isEmpty()) h.emplace(header.toStdString(), value.toStdString());
        const std::string path = viaRelay ? QUrl(Deployment::current().relay_endpoint).path().toStdString()
                                          : std::string(endpointPath(Endpoint::AddKiosk));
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
        QTest::newRow("app operation") << endpointPath(Endpoint::Version) << true;
        QTest::newRow("no such page") << "/nothing-here" << true;
        QTest::newRow("plain listener") << endpointPath(Endpoint::Version) << false;
    }
    void safetyHeaders() {
        QFETCH(QString, path);
        QFETCH(bool, secure);
        std::unique_ptr<httplib::Client> plain;
        httplib::Result r = secure ? client().Get(path.toStdString().c_str())
                                   : (plain = std::make_unique<httplib::Client>("127.0.0.1", s.server->httpPort()))
                                         ->Get(path.toStdString().c_str());
        QVERIFY(r);
        QCOMPARE(r->get_header_value("X-Content-Type-Options"), std::string("nosniff"));
        QCOMPARE(r->has_header("Strict-Transport-Security"), secure);
        if (!secure) return;
        QVERIFY(r->get_header_value("Strict-Transport-Security").rfind("max-age=", 0) == 0);
        bool framesRefused = false;
        for (std::size_t i = 0; i < r->get_header_value_count("Content-Security-Policy"); ++i)
            framesRefused |=
                r->get_header_value("Content-Security-Policy", i).find("frame-ancestors 'none'") != std::string::npos;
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
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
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
        QTest::newRow("api path") << endpointPath(Endpoint::Login) << false;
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
        const std::string body = "user_name=student13&user_password=" + std::string(kDemoPassword) +
                                 "&csrf=" + Sessions::csrfFor(token).toStdString() +
                                 "&next=" + QUrl::toPercentEncoding(next).toStdString();
        auto r = c.Post("/web/signin", {{"Cookie", set.substr(0, set.find(';'))}}, body,
                        "application/x-www-form-urlencoded");
        QVERIFY(r);
        QCOMPARE(r->get_header_value("Location").empty(), !redirect);
        QCOMPARE(r->status, redirect ? 303 : 200);
        QVERIFY(r->get_header_value("Set-Cookie").rfind("sg_session=", 0) == 0);
        // Without the sign-in form's token nothing is signed in.
        auto forged = c.Post("/web/signin", body.substr(0, body.find("&csrf=")), "application/x-www-form-urlencoded");
        QVERIFY(forged);
        QCOMPARE(forged->status, 403);
        QVERIFY(forged->get_header_value("Set-Cookie").empty());
        // Nor from a page of another site, nor with the token in the address instead of the form.
        const std::string cookie = set.substr(0, set.find(';'));
        const std::string noToken = body.substr(0, body.find("&csrf=")) + body.substr(body.find("&next="));
        const std::pair<std::string, httplib::Headers> refused[] = {
            {"/web/signin", {{"Cookie", cookie}, {"Sec-Fetch-Site", "cross-site"}}},
            {"/web/signin", {{"Cookie", cookie}, {"Origin", "https://evil.example"}}},
            {"/web/signin?csrf=" + Sessions::csrfFor(token).toStdString(), {{"Cookie", cookie}}},
        };
        for (const auto& [path, headers] : refused) {
            auto a = c.Post(path, headers, path.find('?') == std::string::npos ? body : noToken,
                            "application/x-www-form-urlencoded");
            QVERIFY(a);
            QCOMPARE(a->status, 403);
            QVERIFY(a->get_header_value("Set-Cookie").empty());
        }
    }

    // Every page shown signed in carries a sign-out form; with its token it ends the session,
    // its row in the store too, clears the cookie and shows the sign-in form.
    void signOutEndsTheSession() {
        httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        auto form = c.Get("/admin/");
        QVERIFY(form);
        QVERIFY(!QByteArray::fromStdString(form->body).contains("id=\"signout\""));
        const std::string signInCookie =
            form->get_header_value("Set-Cookie").substr(0, form->get_header_value("Set-Cookie").find(';'));
        const QString signInToken = QString::fromStdString(signInCookie).section(QLatin1Char('='), 1);
        auto in = c.Post("/web/signin", {{"Cookie", signInCookie}},
                         "user_name=teacher01&user_password=" + std::string(kDemoPassword) +
                             "&csrf=" + Sessions::csrfFor(signInToken).toStdString() + "&next=%2Fadmin%2F",
                         "application/x-www-form-urlencoded");
        QVERIFY(in);
        QCOMPARE(in->status, 303);
        const std::string set = in->get_header_value("Set-Cookie");
        const httplib::Headers cookie{{"Cookie", set.substr(0, set.find(';'))}};
        const QString token = QString::fromStdString(set.substr(0, set.find(';'))).section(QLatin1Char('='), 1);
        Db db(s.database());
        auto rows = [&] {
            return db.one("SELECT COUNT(*) FROM sessions WHERE token_hash = ?1", {Sessions::tokenHash(token)})
                .value(0)
                .toInt();
        };
        QCOMPARE(rows(), 1);
        QString csrf;
        for (const char* page : {"/admin/", "/Plan/index.php?id=1", "/admin/settings"}) { // the last one refused
            auto r = c.Get(page, cookie);
            QVERIFY(r);
            const auto m =
                QRegularExpression(QStringLiteral("<form method=\"post\" action=\"/web/signout\" class=\"signout\" "
                                                  "id=\"signout-form\"><input type=\"hidden\" name=\"csrf\" "
                                                  "value=\"([0-9a-f]+)\">"))
                    .match(QString::fromStdString(r->body));
            QVERIFY2(m.hasMatch(), page);
            csrf = m.captured(1);
        }
        // Without its token, or with a GET, nothing ends.
        auto forged = c.Post("/web/signout", cookie, "csrf=0", "application/x-www-form-urlencoded");
        QVERIFY(forged);
        QCOMPARE(forged->status, 403);
        QCOMPARE(c.Get("/web/signout", cookie)->status, 404);
        QCOMPARE(rows(), 1);
        auto out = c.Post("/web/signout", cookie, "csrf=" + csrf.toStdString(), "application/x-www-form-urlencoded");
        QVERIFY(out);
        QCOMPARE(out->status, 200);
        QVERIFY(out->body.find("id=\"signin-form\"") != std::string::npos);
        QVERIFY(out->body.find("You have signed out.") != std::string::npos);
        QVERIFY(out->body.find("你已登出。") != std::string::npos);
        QVERIFY(out->body.find("id=\"signout\"") == std::string::npos);
        bool cleared = false;
        for (const auto& [name, value] : out->headers)
            cleared = cleared || (name == "Set-Cookie" && value.rfind("sg_session=; Max-Age=0;", 0) == 0);
        QVERIFY(cleared);
        QCOMPARE(rows(), 0);
        auto after = c.Get("/admin/", cookie);
        QVERIFY(after);
        QCOMPARE(after->status, 401);
        QVERIFY(after->body.find("id=\"signin-form\"") != std::string::npos);
    }

    // Every route of the tables, spelt as a look-alike (a dot as another character, another case,
    // something after it) or as itself, with no cookie or one the server never made: no page, no
    // form token, no change. The look-alikes match no route at all.
    void lookAlikesAreRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("exact");
        QStringList paths;
        for (const ServedEndpoint& e : endpoints())
            paths << QString::fromLatin1(e.path);
        for (const web::PageRule& r : web::pageRules(Deployment::current()))
            paths << QString::fromStdString(r.path);
        paths << QStringLiteral("/web/signin") << QUrl(Deployment::current().relay_endpoint).path();
        const QString madeUp = QStringLiteral("sg_session=") + Sessions::randomToken();
        for (const QString& p : paths) {
            QStringList looks;
            if (p.contains(QLatin1Char('.')))
                for (const char c : {'X', '_', '/'})
                    looks << QString(p).replace(QLatin1Char('.'), QLatin1Char(c));
            looks << p.toUpper() << p.toLower() << p + QStringLiteral("x") << p + QStringLiteral("/")
                  << QStringLiteral("/") + p << p + QStringLiteral("%00");
            looks.removeAll(p);
            looks.removeDuplicates();
            for (const QString& cookie : {QString(), madeUp}) {
                const char* who = cookie.isEmpty() ? "no cookie" : "made-up cookie";
                QTest::addRow("%s, %s", qPrintable(p), who) << p << cookie << true;
                for (const QString& l : looks)
                    QTest::addRow("%s, %s", qPrintable(l), who) << l << cookie << false;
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
        CatForm f = s.form({{"user_id", "20001"},
                            {"teacher_user_id", "20001"},
                            {"kiosk_id", kiosk},
                            {"student_id", "30005"},
                            {"info", "x"},
                            {"minute", "30"},
                            {"gem_num", "[100,100,100,100,100]"}});
        const QString fields =
            QStringLiteral("&code=20001&uid=20001&sid=%1&tid=1&level=0&student=30005&g0=100&g1=100&title=x&csrf=%2")
                .arg(s.school(), Sessions::csrfFor(tokenOf(cookie), QStringLiteral("20001")));
        const QByteArray body = f.form(true).body + fields.toUtf8();
        httplib::Headers h;
        if (!cookie.isEmpty()) h.emplace("Cookie", cookie.toStdString());
        const std::string p = path.toStdString();
        auto get = client().Get((p + '?' + fields.mid(1).toStdString()).c_str(), h);
        auto post = client().Post(p.c_str(), h, body.constData(), std::size_t(body.size()),
                                  "application/x-www-form-urlencoded");
        QVERIFY(get && post);
        for (const auto* r : {&get, &post}) {
            const httplib::Response& a = **r;
            if (!exact) QCOMPARE(a.status, 404);
            QVERIFY2(a.body.find("award-form") == std::string::npos, "no page of the staff");
            QVERIFY2(a.body.find("name=\"student\"") == std::string::npos, "no list of students");
        }
        if (exact && post->status == 200) { // an operation of the app: its envelope says no
            const bool open = path == QLatin1String(endpointPath(Endpoint::Version)) ||
                              path == QLatin1String(endpointPath(Endpoint::Login)) ||
                              path == QUrl(Deployment::current().relay_endpoint).path();
            bool sealed = false;
            for (const ServedEndpoint& e : endpoints())
                if (path == QLatin1String(e.path)) sealed = e.answer == AnswerKind::Sealed;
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
        for (const ServedEndpoint& e : endpoints()) {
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
        const ServedEndpoint* e = nullptr;
        for (const ServedEndpoint& x : endpoints())
            if (path == QLatin1String(x.path)) e = &x;
        QVERIFY(e);
        if (e->access.need == Access::Need::Nothing)
            QVERIFY2(path == QLatin1String(endpointPath(Endpoint::Version)) ||
                         path == QLatin1String(endpointPath(Endpoint::Login)),
                     "only the version check and the login are open");
        const QString cookie = who == QLatin1String("none") ? QString() : s.sessionCookie(who);
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QString::fromLatin1(e->access.field ? e->access.field : "user_id"), QStringLiteral("30001"));
        FormBody body = f.form(true);
        if (e->body == BodyKind::Open) {
            const QByteArray json = "{\"school_id\":\"" + s.school().toLatin1() + "\",\"grade\":\"4\"}";
            body.body = "msg=" + QUrl::toPercentEncoding(QString::fromLatin1(json));
        }
        const HttpAnswer a = s.sendAs(e->path, e->body == BodyKind::None ? nullptr : &body, true, cookie);
        const JsonNode env = ServerFixture::envelope(a, e->answer == AnswerKind::Sealed);
        QVERIFY2(!env.isMissing(), "every refusal is the usual envelope");
        if (served) return; // what the operation then makes of these fields is its own tests' business
        QCOMPARE(env["success"].asBool(), false);
        QVERIFY(!env["reason"].asText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerSessionsWeb)
#include "test_server_sessions_web.moc"

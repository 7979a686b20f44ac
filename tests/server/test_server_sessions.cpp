// Who may ask for what: forged requests against the demo school are refused and change nothing,
// the same requests with the right session go through, and the login brake holds.

#include "EndpointTable.h"
#include "test_server_sessions_env.h"

class TestServerSessions : public SessionsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }

    void forgedRequestsAreRefused_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("who");
        QTest::newRow("student awards through the staff page") << "staff page"
                                                               << "30001";
        QTest::newRow("student sets up a kiosk as a teacher") << "addKiosk"
                                                              << "30001";
        QTest::newRow("student scans as a teacher") << "scanKiosk"
                                                    << "30001";
        QTest::newRow("purchase for another student") << "buy"
                                                      << "30001";
        QTest::newRow("profile of another student") << "profile"
                                                    << "30001";
        QTest::newRow("request naming another school") << "other school"
                                                       << "30002";
        QTest::newRow("teacher buys for a student") << "buy"
                                                    << "20002";
        QTest::newRow("other teacher's kiosk") << "scanKiosk"
                                               << "20003";
        QTest::newRow("other teacher through the staff page") << "staff page"
                                                              << "20003";
        QTest::newRow("no cookie") << "buy"
                                   << "none";
        QTest::newRow("expired cookie") << "buy"
                                        << "expired";
        QTest::newRow("revoked by a password change") << "buy"
                                                      << "revoked";
        QTest::newRow("staff page, no cookie") << "staff page"
                                               << "none";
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
        QTest::newRow("teacher awards through the staff page") << "staff page"
                                                               << "20002";
        QTest::newRow("teacher sets up a kiosk") << "addKiosk"
                                                 << "20002";
        QTest::newRow("teacher scans at the kiosk") << "scanKiosk"
                                                    << "20002";
        QTest::newRow("student reads the profile") << "profile"
                                                   << "30002";
        QTest::newRow("student buys") << "buy"
                                      << "30002";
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
        const JsonNode first = s.callAs(endpointPath(Endpoint::UserProfile), s.form({{"user_id", "30003"}}), cookie);
        QCOMPARE(first["success"].asBool(), true);
        const QString name = first["result"]["name_en"].asText();
        const qint64 g0 = s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30003"}}),
                                   cookie)["result"]["gem_name"][0]["num"]
                              .asInt();
        {
            Db db(s.database());
            db.run("UPDATE users SET name_en = ?2, g0 = g0 + 7 WHERE id = ?1",
                   {QStringLiteral("30003"), QStringLiteral("Renamed Student")});
        }
        const JsonNode after = s.callAs(endpointPath(Endpoint::UserProfile), s.form({{"user_id", "30003"}}), cookie);
        QCOMPARE(after["result"]["name_en"].asText(), QStringLiteral("Renamed Student"));
        QCOMPARE(after["result"]["class"].asText(), first["result"]["class"].asText());
        QCOMPARE(s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30003"}}),
                          cookie)["result"]["gem_name"][0]["num"]
                     .asInt(),
                 g0 + 7);
        // Another user's profile through this session stays refused.
        QCOMPARE(
            s.callAs(endpointPath(Endpoint::UserProfile), s.form({{"user_id", "30004"}}), cookie)["success"].asBool(),
            false);
        Db(s.database())
            .run("UPDATE users SET name_en = ?2, g0 = g0 - 7 WHERE id = ?1", {QStringLiteral("30003"), name});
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
        const QStringList attrs =
            s.sendAs(endpointPath(Endpoint::Login), &b, true, {}).setCookie.split(QStringLiteral("; "));
        for (const char* a : {"Secure", "HttpOnly", "SameSite=Strict", "Path=/"})
            QVERIFY2(attrs.contains(QLatin1String(a)), a);
        QCOMPARE(s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30004"}}), cookie)["success"].asBool(),
                 true);
        QCOMPARE(s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30005"}}), cookie)["success"].asBool(),
                 false);
        // A failed login sets none.
        QVERIFY(s.login(QStringLiteral("student04"), QStringLiteral("wrong")).second.isEmpty());
    }

    // One key derivation, whether the account exists or not.
    void loginCostsOneDerivation_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("right password") << "student11" << kDemoPassword;
        QTest::newRow("wrong password") << "student11"
                                        << "guess";
        QTest::newRow("unknown account") << "nobody99"
                                         << "guess";
        QTest::newRow("empty account") << ""
                                       << "";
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
            QCOMPARE(s.login(account, QStringLiteral("guess")).first["reason"].asText(),
                     QStringLiteral("Incorrect account or password"));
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
            QVERIFY(
                s.login(account, QStringLiteral("x")).first["reason"].asText().startsWith(QLatin1String("Too many")));
            offset = 3 * LoginThrottle::kFirstDelay + 2;
            QCOMPARE(s.login(account, QStringLiteral("x")).first["reason"].asText(),
                     QStringLiteral("Incorrect account or password"));
        }
        offset = 0;
    }

    // A clock set back an hour neither lengthens a lockout past the brake's step nor a session
    // past its lifetime; set forward, both end.
    void aClockSetBackLengthensNothing() {
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
        const QString right = QString::fromLatin1(kDemoPassword);
        LoginThrottle brake(s.server->sessions());
        for (int i = 0; i < 12; ++i) // twelve failures: past the step that doubles no further
            brake.failed(s.school() + QStringLiteral("\nstudent16"), {});
        offset = -3600;
        QCOMPARE(s.login(QStringLiteral("student16"), right).first["reason"].asText(),
                 LoginThrottle::refusal(LoginThrottle::kMaxDelay));
        offset = -3600 + 600;
        QCOMPARE(s.login(QStringLiteral("student16"), right).first["reason"].asText(),
                 LoginThrottle::refusal(LoginThrottle::kMaxDelay - 600));
        offset = 1; // an hour after the jump: the clock's own hour back is not served again
        QCOMPARE(s.login(QStringLiteral("student16"), right).first["success"].asBool(), true);

        offset = 0;
        const QString cookie = s.login(QStringLiteral("student16"), right).second;
        auto live = [&] {
            return s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30016"}}), cookie)["success"]
                .asBool();
        };
        offset = -3600;
        QVERIFY(live());
        offset = -3600 + Sessions::kLifetime - 5;
        QVERIFY(live());
        offset = -3600 + Sessions::kLifetime + 1; // 12 hours after the jump, 11 after the login
        QVERIFY(!live());

        const QString later = s.login(QStringLiteral("student16"), right).second;
        offset += Sessions::kLifetime + 1; // set forward past its end
        QVERIFY(!s.callAs(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30016"}}), later)["success"].asBool());
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // The current password of a password change is guessed as at a login: the same brake, and a
    // shut account is shut for both.
    void passwordChangeIsBraked() {
        offset = 0;
        const auto [login, cookie] = s.login(QStringLiteral("student15"), QString::fromLatin1(kDemoPassword));
        const QString id = login["result"]["user_id"].asText();
        QVERIFY(!id.isEmpty() && !cookie.isEmpty());
        auto change = [&](const QString& current) {
            return s.callAs(
                endpointPath(Endpoint::ChangePassword),
                s.form({{"user_id", id}, {"user_password", current}, {"new_user_password", "fresh-pass-2"}}), cookie);
        };
        for (int i = 0; i < LoginThrottle::kFree; ++i)
            QCOMPARE(change(QStringLiteral("guess"))["reason"].asText(),
                     QStringLiteral("The current password is incorrect"));
        const quint64 before = Password::derivations();
        const JsonNode shut = change(QString::fromLatin1(kDemoPassword));
        QCOMPARE(shut["success"].asBool(), false);
        QVERIFY(shut["reason"].asText().startsWith(QLatin1String("Too many failed logins")));
        QVERIFY(s.login(QStringLiteral("student15"), QString::fromLatin1(kDemoPassword))
                    .first["reason"]
                    .asText()
                    .startsWith(QLatin1String("Too many failed logins")));
        QCOMPARE(Password::derivations(), before);
        offset = LoginThrottle::kFirstDelay + 1;
        QCOMPARE(change(QStringLiteral("guess"))["reason"].asText(),
                 QStringLiteral("The current password is incorrect"));
        offset = 0;
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // A login as a proxy on this host forwards it, for the client `forwardedFor` ("" for none).
    JsonNode loginFrom(const QString& account, const QString& password, const QString& forwardedFor) {
        return loginVia(client(), account, password, forwardedFor);
    }
    JsonNode loginVia(httplib::SSLClient& via, const QString& account, const QString& password,
                      const QString& forwardedFor) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), account);
        f.AddField(QStringLiteral("user_password"), password);
        f.AddField(QStringLiteral("school_id"), s.school());
        const FormBody body = f.form(true);
        httplib::Headers h;
        if (!forwardedFor.isEmpty()) h.emplace("X-Forwarded-For", forwardedFor.toStdString());
        auto r = via.Post(endpointPath(Endpoint::Login), h, body.body.constData(), std::size_t(body.body.size()),
                          body.contentType.constData());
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
        QVERIFY(loginFrom(QStringLiteral("student16"), right, {})["reason"].asText().startsWith(
            QLatin1String("Too many failed logins")));
        QCOMPARE(Password::derivations(), before);
        // Another client, as a proxy on this host names it, is not shut.
        QCOMPARE(loginFrom(QStringLiteral("student16"), right, QStringLiteral("198.51.100.4"))["success"].asBool(),
                 true);
        offset = LoginThrottle::kFirstDelay + 1;
        QCOMPARE(loginFrom(QStringLiteral("student16"), right, {})["success"].asBool(), true);
        // Still past the address's free tries: the next failure shuts it again at once.
        QCOMPARE(loginFrom(QStringLiteral("nobody-x"), QStringLiteral("guess"), {})["reason"].asText(),
                 QStringLiteral("Incorrect account or password"));
        QVERIFY(loginFrom(QStringLiteral("student16"), right, {})["reason"].asText().startsWith(
            QLatin1String("Too many failed logins")));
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
            {"203.0.113.7", true},                  // the guesser
            {"198.51.100.9, 203.0.113.7", true},    // the guesser, behind a made-up entry
            {"203.0.113.8", false},                 // another client
            {"203.0.113.7, 203.0.113.9", false},    // the guesser's entry first, another client last
            {"", false},                            // the proxy itself
            {"203.0.113.7, 127.0.0.1", true},       // the guesser, behind a second proxy that is trusted
            {"203.0.113.7, not-an-address", false}, // a broken entry: the proxy itself
            {"::ffff:203.0.113.7", true},           // the guesser, spelled as IPv6
        };
        for (const auto& [forwardedFor, shut] : cases) {
            const JsonNode a = loginFrom(QStringLiteral("student17"), QString::fromLatin1(kDemoPassword),
                                         QString::fromLatin1(forwardedFor));
            QVERIFY2(a["success"].asBool() == !shut, forwardedFor);
        }
        Db(s.database()).run("DELETE FROM login_failures");
    }

    // Without --trusted-proxy, a client on this host that names a new address in every try is
    // still one client: braked after its free tries, the header or not.
    void forwardedForNeedsATrustedProxy() {
        ServerFixture direct;
        direct.demo = false;
        SG_START_SERVER(direct);
        httplib::SSLClient via("127.0.0.1", direct.server->httpsPort());
        via.set_ca_cert_path(direct.server->caFile().toLocal8Bit().constData());
        via.set_keep_alive(true);
        for (int i = 0; i < LoginThrottle::kFreePerAddress; ++i)
            QCOMPARE(loginVia(via, QStringLiteral("nobody-%1").arg(i), QStringLiteral("guess"),
                              QStringLiteral("198.51.100.%1").arg(i % 250 + 1))["reason"]
                         .asText(),
                     QStringLiteral("Incorrect account or password"));
        for (const char* forwardedFor : {"203.0.113.50", "203.0.113.51, 203.0.113.52", ""})
            QVERIFY2(loginVia(via, QStringLiteral("nobody"), QStringLiteral("guess"),
                              QString::fromLatin1(forwardedFor))["reason"]
                         .asText()
                         .startsWith(QLatin1String("Too many failed logins")),
                     forwardedFor);
    }

    // A name no account can have is refused before the brake keeps it.
    void oversizedNamesLeaveNoTrace() {
        const auto count = [&] {
            return Db(s.database()).one("SELECT COUNT(*) FROM login_failures").value(0).toLongLong();
        };
        const qint64 before = count();
        const JsonNode a = s.login(QString(4500, QLatin1Char('n')), QStringLiteral("guess")).first;
        QCOMPARE(a["reason"].asText(), QStringLiteral("Incorrect account or password"));
        QCOMPARE(count(), before);
        QCOMPARE(s.login(QStringLiteral("nobody-short"), QStringLiteral("guess")).first["reason"].asText(),
                 QStringLiteral("Incorrect account or password"));
        QCOMPARE(count(), before + 2); // the account and the address
        Db(s.database()).run("DELETE FROM login_failures");
    }
};

QTEST_GUILESS_MAIN(TestServerSessions)
#include "test_server_sessions.moc"

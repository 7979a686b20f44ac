// Login, version, scheme rules, relay, profile, password change and plans against a running server.
#include "EndpointTable.h"
#include "ServerFixture.h"

#include "DeploymentSettings.h"

#include <QUrl>

namespace {
// Where the server takes relayed calls: the path of the deployment's relay address.
QByteArray relayPath() {
    return QUrl(Deployment::current().relay_endpoint).path().toUtf8();
}
} // namespace

class TestServerAccount : public QObject {
    Q_OBJECT
    ServerFixture s;
    QHash<QString, QString> passwords; // user id -> password, where a test changed it

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

    // An account name typed with line breaks must not forge a log line of its own.
    void logLinesStayOneLine() {
        QCOMPARE(serverlog::escaped(QStringLiteral("student01\n2026 login ok\r\x01")),
                 QStringLiteral("student01\\x0a2026 login ok\\x0d\\x01"));
        QCOMPARE(serverlog::escaped(QString::fromUtf8("陳 tab\there")), QString::fromUtf8("陳 tab\\x09here"));
        // Line breaks outside ASCII: next line, line and paragraph separators, and the C1 controls.
        QCOMPARE(serverlog::escaped(QString::fromUtf16(u"a\u0085b\u2028c\u2029d\u009be")),
                 QStringLiteral("a\\x85b\\u2028c\\u2029d\\x9be"));
    }

    void login_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("identity");
        QTest::newRow("student") << "student01"
                                 << "gems-demo" << true << "3";
        QTest::newRow("last student") << "student60"
                                      << "gems-demo" << true << "3";
        QTest::newRow("principal") << "teacher01"
                                   << "gems-demo" << true << "1";
        QTest::newRow("teacher") << "teacher03"
                                 << "gems-demo" << true << "2";
        QTest::newRow("wrong password") << "student01"
                                        << "gems-demo " << false << "";
        QTest::newRow("case counts") << "student01"
                                     << "Gems-demo" << false << "";
        QTest::newRow("unknown account") << "student61"
                                         << "gems-demo" << false << "";
        QTest::newRow("empty") << ""
                               << "" << false << "";
    }
    void login() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, identity);
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), account);
        f.AddField(QStringLiteral("user_password"), password);
        f.AddField(QStringLiteral("school_id"), s.school());
        const JsonNode a = s.call(endpointPath(Endpoint::Login), f);
        QVERIFY(!a.isMissing());
        QCOMPARE(a["success"].asBool(), success);
        if (!success) {
            QVERIFY(!a["reason"].asText().isEmpty());
            QVERIFY(a["result"].isMissing());
            return;
        }
        const JsonNode r = a["result"];
        QCOMPARE(r["identity"].asText(), identity);
        QCOMPARE(r["school_id"].asText(), s.school());
        QVERIFY(!r["user_id"].asText().isEmpty());
        QVERIFY(!r["name"]["en"].asText().isEmpty());
        QVERIFY(!r["name"]["tc"].asText().isEmpty());
        if (identity == QLatin1String("3")) {
            QVERIFY(!r["class"].asText().isEmpty());
            QVERIFY(!r["class_num"].asText().isEmpty());
        } else {
            QVERIFY(!r["position_en"].asText().isEmpty());
        }
    }

    void loginFromAnotherSchool() {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), QStringLiteral("student01"));
        f.AddField(QStringLiteral("user_password"), QStringLiteral("gems-demo"));
        f.AddField(QStringLiteral("school_id"), QStringLiteral("00000000000000000000000000000000"));
        QCOMPARE(s.call(endpointPath(Endpoint::Login), f)["success"].asBool(), false);
    }

    void versionIsPlainJson() {
        const JsonNode a = s.call(endpointPath(Endpoint::Version), s.form({}), false, false);
        QCOMPARE(a["success"].asBool(), true);
        QCOMPARE(a["result"]["version"].asText(), QStringLiteral(SCHOOLGEMS_VERSION));
    }

    void gemKindsInSchoolOrder() {
        const JsonNode a = s.call(endpointPath(Endpoint::UserGems), s.form({{"user_id", "30001"}}), true);
        QCOMPARE(a["success"].asBool(), true);
        const JsonNode g = a["result"]["gem_name"];
        QCOMPARE(g.count(), 5);
        QString keys;
        for (int i = 0; i < 5; ++i) {
            keys += g[i]["name_en"].asText().left(1).toUpper();
            QVERIFY(g[i]["num"].isNumber());
            QVERIFY(!g[i]["info"].asText().isEmpty());
        }
        QCOMPARE(keys, QStringLiteral("REACH"));
        const JsonNode school = s.call(endpointPath(Endpoint::SchoolGems), s.form({}));
        QCOMPARE(school["result"]["gem_name"].count(), 5);
        QCOMPARE(school["result"]["gem_name"][2]["name_en"].asText(), g[2]["name_en"].asText());
    }

    void securedPathsRefuseHttp_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("gems") << QByteArray(endpointPath(Endpoint::UserGems));
        QTest::newRow("gem ranking") << QByteArray(endpointPath(Endpoint::GemRanking));
    }
    void securedPathsRefuseHttp() {
        QFETCH(QByteArray, path);
        const FormBody body = s.form({{"user_id", "30001"}}).form(true);
        QCOMPARE(s.send(path.constData(), &body, false).status, 403);
        QCOMPARE(s.send(path.constData(), &body, true).status, 200);
    }

    void gradesAreGetOverHttpsOnly() {
        QCOMPARE(s.send(endpointPath(Endpoint::SchoolGrades), nullptr, false).status, 403);
        const HttpAnswer a = s.send(endpointPath(Endpoint::SchoolGrades), nullptr, true);
        QCOMPARE(a.status, 200);
        const JsonNode g = JsonNode::parseObject(QString::fromUtf8(a.body)).value_or(JsonNode());
        QCOMPARE(g["result"]["grade"].count(), 3);
        QVERIFY(!g["result"]["grade"][0]["grade_name_en"].asText().isEmpty());
        // The class list is an open form: JSON in clear.
        const QString json = QStringLiteral("{\"school_id\":%1,\"grade\":[%2]}")
                                 .arg(CatForm::jsonString(s.school()),
                                      CatForm::jsonString(g["result"]["grade"][0]["grade_id"].asText()));
        const FormBody open = CatForm::openForm(QStringLiteral("msg"), json);
        QCOMPARE(s.send(endpointPath(Endpoint::SchoolClassList), &open, false).status, 403);
        const HttpAnswer c = s.send(endpointPath(Endpoint::SchoolClassList), &open, true);
        const JsonNode classes = JsonNode::parseObject(QString::fromUtf8(c.body)).value_or(JsonNode());
        QCOMPARE(classes["result"]["classroom"].count(), 2);
    }

    void undecryptableBodyIsBadRequest() {
        const FormBody plain = CatForm::openForm(QStringLiteral("msg"), QStringLiteral("{\"school_id\":\"x\"}"));
        QCOMPARE(s.send(endpointPath(Endpoint::Login), &plain, true).status, 400);
    }

    void relay_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("success");
        QTest::newRow("version") << "getVersion" << true;
        QTest::newRow("profile") << "userProfile" << true;
        QTest::newRow("secured") << "UserGems" << true;
        QTest::newRow("unknown") << "dropTables" << false;
        QTest::newRow("empty") << "" << false;
    }
    void relay() {
        QFETCH(QString, target);
        QFETCH(bool, success);
        CatForm f = s.form({{"user_id", "30001"}});
        f.AddField(QStringLiteral("phptarget"), target);
        const JsonNode a = s.call(relayPath().constData(), f);
        QVERIFY(!a.isMissing());
        QCOMPARE(a["success"].asBool(), success);
    }

    // Plain HTTP is left only the version check, directly or through the relay.
    void plainHttpServesOnlyTheVersion_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("success");
        QTest::newRow("version") << "getVersion" << true;
        QTest::newRow("login") << "login" << false;
        QTest::newRow("profile") << "userProfile" << false;
        QTest::newRow("gems") << "UserGems" << false;
    }
    void plainHttpServesOnlyTheVersion() {
        QFETCH(QString, target);
        QFETCH(bool, success);
        CatForm f = s.form({{"user_id", "30001"}});
        f.AddField(QStringLiteral("phptarget"), target);
        const FormBody body = f.form(true);
        const HttpAnswer a = s.send(relayPath().constData(), &body, false);
        QCOMPARE(a.status, 200);
        const JsonNode e = JsonNode::parseObject(CatEncrypt::try_decrypt(QString::fromUtf8(a.body)).value_or(QString()))
                               .value_or(JsonNode());
        QCOMPARE(e["success"].asBool(), success);
        const FormBody direct = s.form({{"user_id", "30001"}}).form(true);
        const Endpoint endpoint = target == QLatin1String("getVersion") ? Endpoint::Version
                                  : target == QLatin1String("login")    ? Endpoint::Login
                                  : target == QLatin1String("UserGems") ? Endpoint::UserGems
                                                                        : Endpoint::UserProfile;
        QCOMPARE(s.send(endpointPath(endpoint), &direct, false).status, success ? 200 : 403);
    }

    void changePassword() {
        auto change = [&](const char* now, const char* next) {
            return s.call(endpointPath(Endpoint::ChangePassword),
                          s.form({{"user_id", "30059"}, {"user_password", now}, {"new_user_password", next}}));
        };
        const JsonNode wrong = change("not-it", "new-secret-1");
        QCOMPARE(wrong["success"].asBool(), false);
        QVERIFY(!wrong["reason"].asText().isEmpty());
        const JsonNode done = change("gems-demo", "new-secret-1");
        QCOMPARE(done["success"].asBool(), true);
        QVERIFY(!done["result"]["message"].asText().isEmpty());
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_name"), QStringLiteral("student59"));
        f.AddField(QStringLiteral("user_password"), QStringLiteral("gems-demo"));
        f.AddField(QStringLiteral("school_id"), s.school());
        QCOMPARE(s.call(endpointPath(Endpoint::Login), f)["success"].asBool(), false);
        f.stringData[1].value = QStringLiteral("new-secret-1");
        QCOMPARE(s.call(endpointPath(Endpoint::Login), f)["success"].asBool(), true);
    }

    // One rule for every new password, here through the app: students 8 characters, staff 10, at
    // most 256; a refusal is the usual envelope with a reason in both languages, and a change
    // leaves an audit row.
    void passwordRule_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("reason"); // "" when changed
        QTest::newRow("student, 7") << "30055"
                                    << "abcdefg"
                                    << "at least 8 characters. 密碼最少要有8個字元。";
        QTest::newRow("student, 8") << "30055"
                                    << "abcdefgh"
                                    << "";
        QTest::newRow("staff, 1") << "20005"
                                  << "x"
                                  << "at least 10 characters. 密碼最少要有10個字元。";
        QTest::newRow("staff, 9") << "20005"
                                  << "abcdefghi"
                                  << "at least 10 characters";
        QTest::newRow("staff, 10") << "20005"
                                   << "abcdefghij"
                                   << "";
        QTest::newRow("257") << "30056" << QString(257, QLatin1Char('p')) << "at most 256 characters";
    }
    void passwordRule() {
        QFETCH(QString, userId);
        QFETCH(QString, next);
        QFETCH(QString, reason);
        Db db(s.database());
        const QString login = db.one("SELECT user_name FROM users WHERE id = ?1", {userId}).value(0).toString();
        const QString current = passwords.value(userId, QStringLiteral("gems-demo"));
        const int audited = db.one("SELECT COUNT(*) FROM audit WHERE action = 'change password' AND actor = ?1 AND "
                                   "detail = ?2",
                                   {userId, login})
                                .value(0)
                                .toInt();
        const JsonNode a =
            s.call(endpointPath(Endpoint::ChangePassword),
                   s.form({{"user_id", userId}, {"user_password", current}, {"new_user_password", next}}));
        QCOMPARE(a["success"].asBool(), reason.isEmpty());
        QVERIFY2(a["reason"].asText().contains(reason), qPrintable(a["reason"].asText()));
        if (reason.isEmpty()) passwords.insert(userId, next);
        QCOMPARE(db.one("SELECT COUNT(*) FROM audit WHERE action = 'change password' AND actor = ?1 AND detail = ?2",
                        {userId, login})
                     .value(0)
                     .toInt(),
                 audited + (reason.isEmpty() ? 1 : 0));
        QCOMPARE(s.login(login, passwords.value(userId, QStringLiteral("gems-demo"))).first["success"].asBool(), true);
    }

    // New hashes are Argon2id; an older PBKDF2 hash, or Argon2id at another cost, still signs in and
    // is replaced at that sign-in by one at today's cost.
    void rehashAtSignIn_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("PBKDF2") << Password::pbkdf2HashForTests(QStringLiteral("older-pass-1")) << true;
        Password::setCostForTests(2, 16 * 1024);
        const QString dearer = Password::hash(QStringLiteral("older-pass-1"));
        Password::setCostForTests(1, 8 * 1024);
        QTest::newRow("Argon2id, another cost") << dearer << true;
        QTest::newRow("Argon2id, today's cost") << Password::hash(QStringLiteral("older-pass-1")) << false;
    }
    void rehashAtSignIn() {
        QFETCH(QString, stored);
        QFETCH(bool, replaced);
        Db db(s.database());
        db.run("UPDATE users SET pw_hash = ?1 WHERE user_name = 'student58'", {stored});
        QCOMPARE(s.login(QStringLiteral("student58"), QStringLiteral("not-the-one")).first["success"].asBool(), false);
        QCOMPARE(db.one("SELECT pw_hash FROM users WHERE user_name = 'student58'").value(0).toString(), stored);
        QCOMPARE(s.login(QStringLiteral("student58"), QStringLiteral("older-pass-1")).first["success"].asBool(), true);
        const QString now = db.one("SELECT pw_hash FROM users WHERE user_name = 'student58'").value(0).toString();
        QCOMPARE(now != stored, replaced);
        QVERIFY2(now.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,p=1$")), qPrintable(now));
        QCOMPARE(s.login(QStringLiteral("student58"), QStringLiteral("older-pass-1")).first["success"].asBool(), true);
        QCOMPARE(db.one("SELECT pw_hash FROM users WHERE user_name = 'student58'").value(0).toString(), now);
    }

    void plans() {
        const QString user = QStringLiteral("30050");
        const JsonNode empty = s.call(endpointPath(Endpoint::GetPlanning), s.form({{"user_id", user}}), false, false);
        QCOMPARE(empty["success"].asBool(), true);
        QCOMPARE(empty["result"]["message"].count(), 0);
        CatForm add = s.form({{"user_id", user}, {"plan_text", "say \"hi\" to 5 teachers"}});
        add.AddField(QStringLiteral("complete"), 0);
        const JsonNode added = s.call(endpointPath(Endpoint::AddPlanning), add, false, false);
        QCOMPARE(added["success"].asBool(), true);
        const QString id = added["result"]["plan"].toJson(); // the app keeps the JSON text
        CatForm done = s.form({{"user_id", user}, {"plan_id", id}});
        done.AddField(QStringLiteral("complete"), 2);
        QCOMPARE(s.call(endpointPath(Endpoint::CompletePlanning), done, false, false)["success"].asBool(), true);
        const JsonNode list = s.call(endpointPath(Endpoint::GetPlanning), s.form({{"user_id", user}}), false, false);
        QCOMPARE(list["result"]["message"].count(), 1);
        QCOMPARE(list["result"]["message"][0]["plan_text"].asText(), QStringLiteral("say \"hi\" to 5 teachers"));
        QCOMPARE(list["result"]["message"][0]["complete"].asInt(), 2);
        QCOMPARE(list["result"]["message"][0]["plan_id"].asText(), id);
        // A step already passed is no change: the plan stays completed.
        CatForm back = s.form({{"user_id", user}, {"plan_id", id}});
        back.AddField(QStringLiteral("complete"), 1);
        QCOMPARE(s.call(endpointPath(Endpoint::CompletePlanning), back, false, false)["success"].asBool(), true);
        QCOMPARE(s.call(endpointPath(Endpoint::GetPlanning), s.form({{"user_id", user}}), false,
                        false)["result"]["message"][0]["complete"]
                     .asInt(),
                 2);
        // Another student cannot complete it.
        CatForm other = s.form({{"user_id", "30051"}, {"plan_id", id}});
        other.AddField(QStringLiteral("complete"), 1);
        QCOMPARE(s.call(endpointPath(Endpoint::CompletePlanning), other, false, false)["success"].asBool(), false);
        // No session can name an unknown user.
        const JsonNode unknown =
            s.call(endpointPath(Endpoint::GetPlanning), s.form({{"user_id", "99999"}}), false, false);
        QCOMPARE(unknown["success"].asBool(), false);
        QVERIFY(!unknown["reason"].asText().isEmpty());
    }

    // Five slots: the sixth plan is refused and nothing of it is kept.
    void planSlots() {
        const QString user = QStringLiteral("30052");
        auto count = [&] {
            return s
                .call(endpointPath(Endpoint::GetPlanning), s.form({{"user_id", user}}), false,
                      false)["result"]["message"]
                .count();
        };
        auto add = [&](int n) {
            return s.call(endpointPath(Endpoint::AddPlanning),
                          s.form({{"user_id", user}, {"plan_text", QStringLiteral("plan %1").arg(n)}}), false, false);
        };
        for (int n = count(); n < 5; ++n)
            QCOMPARE(add(n)["success"].asBool(), true);
        const JsonNode sixth = add(6);
        QCOMPARE(sixth["success"].asBool(), false);
        QCOMPARE(sixth["reason"].asText(), QStringLiteral("All five plans are in use"));
        QCOMPARE(count(), 5);
    }
};

QTEST_GUILESS_MAIN(TestServerAccount)
#include "test_server_account.moc"

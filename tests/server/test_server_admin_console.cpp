// The console over a school with its first administrator and roster: who reaches which page,
// forms and their tokens, the roster upload, missions, products, orders and awards made there
// and seen in the app, printed cards and the daily cap.
#include "EndpointTable.h"
#include "test_server_admin_env.h"

class TestServerAdminConsole : public QObject, public AdminEnv {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        QVERIFY(openSchool());
        // An award by scan for amy, which the awards page reverses.
        Db::Transaction tx(*db);
        awardGems(*db, idOf(QStringLiteral("amy")), Gems{2, 2, 0, 0, 0}, QStringLiteral("Helping"), {},
                  QStringLiteral("scan"), {}, {}, idOf(QStringLiteral("mrwu")));
        tx.commit();
    }

    // Who reaches which console page: staff see orders, their awards and cards; students nothing.
    void consoleRights_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("administrator, home") << "head" << QByteArray("/admin/") << 200;
        QTest::newRow("administrator, products") << "head" << QByteArray("/admin/products") << 200;
        QTest::newRow("administrator, audit") << "head" << QByteArray("/admin/audit") << 200;
        QTest::newRow("administrator, reports") << "head" << QByteArray("/admin/reports?by=grade") << 200;
        QTest::newRow("staff, home") << "mrwu" << QByteArray("/admin/") << 200;
        QTest::newRow("staff, orders") << "mrwu" << QByteArray("/admin/orders") << 200;
        QTest::newRow("staff, awards") << "mrwu" << QByteArray("/admin/awards") << 200;
        QTest::newRow("staff, cards") << "mrwu" << QByteArray("/admin/cards") << 200;
        QTest::newRow("staff, products") << "mrwu" << QByteArray("/admin/products") << 403;
        QTest::newRow("staff, roster") << "mrwu" << QByteArray("/admin/roster") << 403;
        QTest::newRow("staff, roster export") << "mrwu" << QByteArray("/admin/roster.csv") << 403;
        QTest::newRow("staff, accounts") << "mrwu" << QByteArray("/admin/people") << 403;
        QTest::newRow("staff, confirm step") << "mrwu" << QByteArray("/admin/account?login=amy&do=reset") << 403;
        QTest::newRow("staff, school name") << "mrwu" << QByteArray("/admin/school") << 403;
        QTest::newRow("administrator, confirm of nobody")
            << "head" << QByteArray("/admin/account?login=nobody&do=disable") << 404;
        QTest::newRow("student, home") << "amy" << QByteArray("/admin/") << 403;
        QTest::newRow("student, orders") << "amy" << QByteArray("/admin/orders") << 403;
        QTest::newRow("nobody, home") << "" << QByteArray("/admin/") << 401;
        QTest::newRow("not a console path") << "head" << QByteArray("/admin/roster/x") << 404;
    }
    void consoleRights() {
        QFETCH(QString, login);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        const Browser b = login.isEmpty() ? Browser{s, {}, {}} : browserOf(login);
        QVERIFY(login.isEmpty() || !b.cookie.isEmpty());
        const HttpAnswer a = b.get(path.toStdString());
        QCOMPARE(a.status, status);
        if (QByteArray(QTest::currentDataTag()) == "staff, home") {
            QVERIFY(a.body.contains("id=\"link-orders\"") && a.body.contains("id=\"link-cards\""));
            QVERIFY(!a.body.contains("id=\"link-products\""));
        }
        if (status == 401) QVERIFY(a.body.contains("signin-form")); // the pages' own sign-in form
    }

    void consoleFormsNeedTheirToken() {
        Browser b = browserOf(QStringLiteral("head"));
        auto r =
            b.client()->Post("/admin/settings", b.headers(), httplib::Params{{"cap_staff", "5"}, {"cap_kiosk", "0"}});
        QVERIFY(r);
        QCOMPARE(r->status, 403);
        // A token made for another user's page does not pass either.
        b.userId = idOf(QStringLiteral("mrwu"));
        QCOMPARE(b.post("/admin/settings", {{"cap_staff", "5"}, {"cap_kiosk", "0"}}).status, 403);
        QCOMPARE(store::setting(*db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")), QStringLiteral("0"));
    }

    // The roster page: a bad file lists its problems and writes nothing; a dry run, then the import.
    void consoleRosterImport() {
        const Browser head = browserOf(QStringLiteral("head"));
        const int before = users();
        HttpAnswer a = head.upload("/admin/roster",
                                   {{"file", "login,role,class,class_no\neve,student,4A,x\n", "r.csv", "text/csv"}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("line 2: the class number &quot;x&quot; is not a number"), a.body.constData());
        QCOMPARE(users(), before);
        const std::string good = "login,name_en,role,class,class_no\neve,Eve Yu,student,4A,7\n";
        a = head.upload("/admin/roster", {{"file", good, "r.csv", "text/csv"}, {"dry_run", "1", "", ""}});
        QVERIFY(a.body.contains("would add eve"));
        QCOMPARE(users(), before);
        a = head.upload("/admin/roster", {{"file", good, "r.csv", "text/csv"}});
        QVERIFY(a.body.contains("added eve"));
        QVERIFY(a.body.contains("id=\"passwords\"")); // eve's password, shown once
        QCOMPARE(users(), before + 1);
        // Without the form token nothing is imported.
        a = head.upload("/admin/roster", {{"file", "login,role\nfay,student\n", "r.csv", "text/csv"}}, false);
        QCOMPARE(a.status, 403);
        QCOMPARE(users(), before + 1);
    }

    // The school's first mission and product made through the console, seen and bought in the app.
    void consoleEndToEnd() {
        const Browser head = browserOf(QStringLiteral("head"));
        HttpAnswer a = head.post("/admin/missions", {{"tag", "責任"},
                                                     {"name", "Tidy the library"},
                                                     {"info", "Shelve ten books"},
                                                     {"open", "2020-01-01"},
                                                     {"close", "2099-12-31"},
                                                     {"repeat", "Weekly"},
                                                     {"grades", "Primary 4"},
                                                     {"level1", "Ten books"},
                                                     {"gems1", "2,0,0,0,1"},
                                                     {"level2", ""},
                                                     {"gems2", ""},
                                                     {"level3", ""},
                                                     {"gems3", ""}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("id=\"done\""), a.body.constData());
        // A picture that is no picture is refused and nothing is added.
        a = head.upload("/admin/products", {{"name", "Bookmark", "", ""},
                                            {"type", "Stationery", "", ""},
                                            {"price", "4", "", ""},
                                            {"stock", "3", "", ""},
                                            {"picture", "GIF89a not a png", "x.png", "image/png"}});
        QCOMPARE(a.status, 400);
        QVERIFY(a.body.contains("Only PNG and JPEG pictures can be used."));
        const QByteArray jpeg = pictureOf("JPEG", 640, 480);
        a = head.upload("/admin/products", {{"name", "Bookmark", "", ""},
                                            {"type", "Stationery", "", ""},
                                            {"price", "4", "", ""},
                                            {"stock", "3", "", ""},
                                            {"picture", jpeg.toStdString(), "b.jpg", "image/jpeg"}});
        QCOMPARE(a.status, 200);
        const QString path = db->one("SELECT path FROM products WHERE name = 'Bookmark'").value(0).toString();
        QVERIFY(path.startsWith(QLatin1String("images/products/")));
        const HttpAnswer pic = head.get("/" + path.toStdString());
        QCOMPARE(pic.status, 200);
        QCOMPARE(QImage::fromData(pic.body).size(), QSize(300, 300)); // re-encoded to the shop's size
        const qint64 productId = db->one("SELECT id FROM products WHERE name = 'Bookmark'").value(0).toLongLong();

        // amy (Primary 4) sees both in the app; cat (Primary 5) does not see the mission.
        const QString amy = idOf(QStringLiteral("amy"));
        const QString amyCookie = cookieOf(QStringLiteral("amy"));
        JsonNode missions =
            s.callAs(endpointPath(Endpoint::Tasks), s.form({{"user_id", amy}, {"mission_tag", "All"}}), amyCookie);
        QCOMPARE(missions["result"]["task"][0]["name"].asText(), QStringLiteral("Tidy the library"));
        const QString cat = idOf(QStringLiteral("cat"));
        missions = s.callAs(endpointPath(Endpoint::Tasks), s.form({{"user_id", cat}, {"mission_tag", "All"}}),
                            cookieOf(QStringLiteral("cat")));
        QVERIFY(!missions["success"].asBool());
        const JsonNode shop =
            s.callAs(endpointPath(Endpoint::Shop), s.form({{"user_id", amy}, {"type", "coupon"}}), amyCookie);
        bool seen = false;
        for (int i = 0; i < shop["result"]["product"].count(); ++i)
            seen = seen || shop["result"]["product"][i]["name"].asText() == QLatin1String("Bookmark");
        QVERIFY(seen);
        {
            Db::Transaction tx(*db);
            awardGems(*db, amy, Gems{6, 1, 0, 0, 0}, QStringLiteral("Library"), {}, QStringLiteral("reward"), {}, {},
                      idOf(QStringLiteral("mrwu")));
            tx.commit();
        }
        const QList<int> before = gemsOf(QStringLiteral("amy"));
        QVERIFY(
            s.callAs(endpointPath(Endpoint::BuyItem),
                     s.form({{"user_id", amy}, {"product_id", QString::number(productId)}, {"gem_num", "{4,0,0,0,0}"}}),
                     amyCookie)["success"]
                .asBool());

        // The order waits in the queue staff see, and is handed over there.
        const Browser wu = browserOf(QStringLiteral("mrwu"));
        a = wu.get("/admin/orders?class=4A");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("Bookmark"));
        const qint64 order = db->one("SELECT MAX(id) FROM purchases").value(0).toLongLong();
        QVERIFY(wu.get("/admin/picklist?class=4A").body.contains("Bookmark"));
        a = wu.post("/admin/orders", {{"id", std::to_string(order)}, {"do", "hand"}});
        QCOMPARE(a.status, 200);
        QVERIFY(!wu.get("/admin/orders").body.contains("Bookmark"));
        QCOMPARE(db->one("SELECT state FROM order_events WHERE purchase_id = ?1", {order}).value(0).toString(),
                 QStringLiteral("handed"));

        // A reversal through the awards page: the balance drops by the award; the page says so.
        const qint64 award =
            db->one("SELECT MAX(id) FROM records WHERE user_id = ?1 AND source = 'scan'", {amy}).value(0).toLongLong();
        QVERIFY(award > 0);
        QVERIFY(wu.get("/admin/awards").body.contains("Helping"));
        a = wu.post("/admin/awards", {{"id", std::to_string(award)}, {"do", "reverse"}, {"reason", "Given twice"}});
        QCOMPARE(a.status, 200);
        QList<int> after = before;
        after[0] -= 4 + 2; // the purchase and the reversed award
        after[1] -= 2;
        QCOMPARE(gemsOf(QStringLiteral("amy")), after);
        QCOMPARE(s.gems(amy), after);
        // Staff without the right cannot reverse another's award.
        const qint64 headsAward = [&] {
            Db::Transaction tx(*db);
            const qint64 id = awardGems(*db, amy, Gems{0, 1, 0, 0, 0}, QStringLiteral("From the head"), {},
                                        QStringLiteral("reward"), {}, {}, idOf(QStringLiteral("head")));
            tx.commit();
            return id;
        }();
        a = wu.post("/admin/awards", {{"id", std::to_string(headsAward)}, {"do", "reverse"}, {"reason", "No"}});
        QCOMPARE(a.status, 400);
        QVERIFY(a.body.contains("only the awards you gave"));
    }

    // A printed card read back by the app's own decoder names its student.
    void cardRoundTrip() {
        const Browser wu = browserOf(QStringLiteral("mrwu"));
        const HttpAnswer a = wu.post("/admin/cards", {{"class", "4A"}});
        QCOMPARE(a.status, 200);
        const QString html = QString::fromUtf8(a.body);
        const qsizetype start = html.indexOf(QLatin1String("id=\"card-amy\""));
        QVERIFY(start > 0);
        const QString card = html.mid(start, html.indexOf(QLatin1String("</svg>"), start) - start);
        const int side = QRegularExpression(QStringLiteral("viewBox=\"0 0 (\\d+) ")).match(card).captured(1).toInt();
        QVERIFY(side > 20);
        // Rasterised as a printer would: 6 pixels a module, dark runs on white.
        constexpr int kScale = 6;
        QImage img(side * kScale, side * kScale, QImage::Format_Grayscale8);
        img.fill(255);
        QPainter painter(&img);
        const QRegularExpression run(
            QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" class=\"qr-dark\">"));
        int runs = 0;
        for (auto it = run.globalMatch(card); it.hasNext(); ++runs) {
            const auto m = it.next();
            painter.fillRect(m.captured(1).toInt() * kScale, m.captured(2).toInt() * kScale,
                             m.captured(3).toInt() * kScale, kScale, Qt::black);
        }
        painter.end();
        QVERIFY(runs > 50);
        const auto text = QrDecoder::readLuma(img.constBits(), img.width(), img.height(), int(img.bytesPerLine()),
                                              QrDecoder::Formats::Scanning);
        QVERIFY(text.has_value());
        QVERIFY2(html.indexOf(QStringLiteral("<p class=\"card-code\">%1</p>").arg(*text), start) > start,
                 qPrintable(*text));
        QCOMPARE(findStudentByCode(*db, s.school(), *text)->id, idOf(QStringLiteral("amy")));
    }

    // A daily cap on one staff member's awards: the award that passes it is refused, counted
    // from what the store holds.
    void dailyCap() {
        const QString wu = idOf(QStringLiteral("mrwu"));
        const qint64 given =
            db->one("SELECT COALESCE(SUM(g0 + g1 + g2 + g3 + g4), 0) FROM records WHERE awarded_by = ?1 "
                    "AND source NOT IN ('shop', 'refund', 'reversal', 'seed', 'kiosk')",
                    {wu})
                .value(0)
                .toLongLong();
        QCOMPARE((*verb)({"set", "daily-cap-staff", QString::number(given + 5)}), 0);
        const Browser b = browserOf(QStringLiteral("mrwu"));
        const std::string page = "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
        auto award = [&](int n) {
            return b.post(page, {{"code", wu.toStdString()},
                                 {"student", idOf(QStringLiteral("bob")).toStdString()},
                                 {"g0", std::to_string(n)},
                                 {"g1", "0"},
                                 {"g2", "0"},
                                 {"g3", "0"},
                                 {"g4", "0"},
                                 {"title", "Reading"}});
        };
        const QList<int> before = gemsOf(QStringLiteral("bob"));
        QCOMPARE(award(3).status, 200);
        const HttpAnswer refused = award(3);
        QCOMPARE(refused.status, 403);
        QVERIFY2(refused.body.contains("daily limit"), refused.body.constData());
        QCOMPARE(award(2).status, 200); // exactly at the cap
        QCOMPARE(gemsOf(QStringLiteral("bob"))[0], before[0] + 5);
        QCOMPARE((*verb)({"set", "daily-cap-staff", "0"}), 0);
        QCOMPARE(award(3).status, 200);
    }

    // The school named in the console reaches client.json, whose every address is the port served
    // (the fixture's port 0 picked a free one).
    void schoolNameInClientJson() {
        const Browser head = browserOf(QStringLiteral("head"));
        QVERIFY(head.get("/admin/school").body.contains("id=\"school-name_en\""));
        QCOMPARE(head.post("/admin/school", {{"name_en", "Hill School"}, {"name_tc", ""}}).status, 400);
        QCOMPARE(head.post("/admin/school", {{"name_en", "Hill School"}, {"name_tc", "山邊學校"}}).status, 200);
        QFile f(s.server->clientConfigFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(o.value("school_name_en").toString(), QStringLiteral("Hill School"));
        QCOMPARE(o.value("school_name_tc").toString(), QStringLiteral("山邊學校"));
        for (const char* key :
             {"server_base_plain", "server_base_secured", "web_base", "relay_endpoint", "elearning_portal"}) {
            const QUrl u(o.value(QLatin1String(key)).toString());
            QCOMPARE(u.scheme(), QStringLiteral("https"));
            QVERIFY2(u.port() == s.server->httpsPort(), key);
        }
        QVERIFY(s.server->httpsPort() != 8443);
    }

    // The accounts list: found by name, login or class, 50 a page; disabling and a new password go
    // through a step that asks first, then the roster page's own rules.
    void accountsList() {
        const QString code = db->one("SELECT code FROM classes WHERE name = '5A'").value(0).toString();
        {
            Db::Transaction tx(*db);
            for (int i = 0; i < 55; ++i)
                db->run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, class_code, "
                        "class_num) VALUES (?1, ?2, ?3, 'x', 3, ?4, '學生', ?5, ?6)",
                        {QString::number(900000 + i), s.school(), QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                         QStringLiteral("Pupil %1").arg(i), code, QString::number(i + 2)});
            tx.commit();
        }
        const Browser head = browserOf(QStringLiteral("head"));
        struct Case {
            const char* query;
            QStringList shown, hidden;
        };
        const Case cases[] = {
            {"q=lam", {"amy"}, {"bob", "cat"}},           // by English name, any case
            {"q=%E9%99%B3%E8%B2%93", {"cat"}, {"amy"}},   // by Chinese name
            {"q=MRW", {"mrwu"}, {"amy"}},                 // by login
            {"class=4A", {"amy", "bob"}, {"cat", "p00"}}, // by class
            {"q=%25", {}, {"amy"}},                       // a wildcard is only a character
        };
        for (const Case& c : cases) {
            const HttpAnswer a = head.get(std::string("/admin/people?") + c.query);
            QCOMPARE(a.status, 200);
            for (const QString& l : c.shown)
                QVERIFY2(a.body.contains(("<td>" + l + "</td>").toUtf8()) ||
                             a.body.contains(("</span>" + l + "</td>").toUtf8()),
                         c.query);
            for (const QString& l : c.hidden)
                QVERIFY2(!a.body.contains(("</span>" + l + "</td>").toUtf8()), c.query);
        }
        // 56 in 5A: a first page of 50, then the rest.
        HttpAnswer a = head.get("/admin/people?class=5A");
        QCOMPARE(a.body.count("<tr>") - 1, 50);
        const QRegularExpression next(QStringLiteral("href=\"([^\"]+)\" id=\"next-page\""));
        const QString href = next.match(QString::fromUtf8(a.body)).captured(1).replace(QStringLiteral("&amp;"), "&");
        QVERIFY2(href.contains(QLatin1String("after=p48")), qPrintable(href));
        a = head.get(href.toStdString());
        QCOMPARE(a.body.count("<tr>") - 1, 6);
        QVERIFY(!a.body.contains("id=\"next-page\""));

        // Disabling asks first; the confirm step posts to the roster page's handler.
        a = head.get("/admin/account?login=bob&do=disable");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("name=\"do\" value=\"disable\"") && a.body.contains("action=\"/admin/accounts\""));
        QVERIFY(!store::isDisabled(*db, s.school(), idOf(QStringLiteral("bob"))));
        QCOMPARE(head.post("/admin/accounts", {{"login", "bob"}, {"do", "disable"}}).status, 200);
        QVERIFY(store::isDisabled(*db, s.school(), idOf(QStringLiteral("bob"))));
        QVERIFY(head.get("/admin/people?q=bob").body.contains("do=enable"));
        QCOMPARE(head.post("/admin/accounts", {{"login", "bob"}, {"do", "enable"}}).status, 200);
        QVERIFY(head.get("/admin/account?login=bob&do=reset").body.contains("id=\"confirm-password\""));
        QCOMPARE(head.post("/admin/accounts", {{"login", "bob"}, {"do", "reset"}, {"password", "short"}}).status, 400);
        QCOMPARE(
            head.post("/admin/accounts", {{"login", "bob"}, {"do", "reset"}, {"password", "bobs-new-password"}}).status,
            200);
        QVERIFY(s.login(QStringLiteral("bob"), QStringLiteral("bobs-new-password")).first["success"].asBool());
        passwords.insert(QStringLiteral("bob"), QStringLiteral("bobs-new-password"));
    }

    // The home's day at a glance: waiting orders, today's awards, low stock and failed sign-ins.
    void homeAtAGlance() {
        const QString wrong = QStringLiteral("not-the-password");
        QVERIFY(!s.login(QStringLiteral("cat"), wrong).first["success"].asBool());
        const HttpAnswer a = browserOf(QStringLiteral("head")).get("/admin/");
        QCOMPARE(a.status, 200);
        const qint64 waiting = store::orders(*db, s.school(), {}).size();
        QVERIFY2(
            a.body.contains(
                QStringLiteral("id=\"glance-waiting\"><span class=\"glance-number\">%1</span>").arg(waiting).toUtf8()),
            a.body.constData());
        QVERIFY(!a.body.contains("glance-awarded\"><span class=\"glance-number\">0<"));
        QVERIFY(a.body.contains("Bookmark: 2")); // three in stock, one bought
        QVERIFY(a.body.contains("<li class=\"err\">cat: 1"));
        // Staff see the counts, their own awards only, not the school's stock or its sign-ins.
        {
            Db::Transaction tx(*db);
            awardGems(*db, idOf(QStringLiteral("bob")), Gems{1, 0, 0, 0, 0}, QStringLiteral("By the head"), {},
                      QStringLiteral("reward"), {}, {}, idOf(QStringLiteral("head")));
            tx.commit();
        }
        const qint64 byWu = db->one("SELECT COUNT(*) FROM records WHERE awarded_by = ?1 AND at >= ?2 AND source "
                                    "NOT IN ('shop', 'refund', 'reversal', 'yearend') AND id NOT IN "
                                    "(SELECT record_id FROM award_reversals)",
                                    {idOf(QStringLiteral("mrwu")), QDate::currentDate().toString(Qt::ISODate)})
                                .value(0)
                                .toLongLong();
        const HttpAnswer staff = browserOf(QStringLiteral("mrwu")).get("/admin/");
        QVERIFY(staff.body.contains(
            QStringLiteral("glance-awarded\"><span class=\"glance-number\">%1<").arg(byWu).toUtf8()));
        QVERIFY(staff.body.contains("id=\"glance-waiting\"") && !staff.body.contains("id=\"refused"));
    }

    // Awards found by student, class, staff member and dates, 50 a page from the last id shown;
    // a reversed one says why.
    void awardsFilteredAndPaged() {
        const QString amy = idOf(QStringLiteral("amy")), cat = idOf(QStringLiteral("cat"));
        {
            Db::Transaction tx(*db);
            for (int i = 0; i < 60; ++i)
                awardGems(*db, amy, Gems{1, 0, 0, 0, 0}, QStringLiteral("Line %1").arg(i), {}, QStringLiteral("reward"),
                          {}, {}, idOf(QStringLiteral("mrwu")));
            awardGems(*db, cat, Gems{0, 1, 0, 0, 0}, QStringLiteral("Tidy desk"), {}, QStringLiteral("reward"), {}, {},
                      idOf(QStringLiteral("head")));
            tx.commit();
        }
        const Browser head = browserOf(QStringLiteral("head"));
        struct Case {
            const char* query;
            const char* shown;
            const char* hidden;
        };
        const Case cases[] = {
            {"student=cat", "Tidy desk", "Line 59"},
            {"class=5A", "Tidy desk", "Line 59"},
            {"staff=head", "Tidy desk", "Line 59"},
            {"staff=mrwu", "Line 59", "Tidy desk"},
            {"student=amy&from=2000-01-01&to=2000-12-31", "awards-empty", "Line 59"},
            {"student=amy&source=reversal", "awards-empty", "Line 59"},
        };
        for (const Case& c : cases) {
            const HttpAnswer a = head.get(std::string("/admin/awards?") + c.query);
            QCOMPARE(a.status, 200);
            QVERIFY2(a.body.contains(c.shown) && !a.body.contains(c.hidden), c.query);
        }
        HttpAnswer a = head.get("/admin/awards?student=amy");
        QCOMPARE(a.body.count("<tr>") - 1, 50);
        QVERIFY(a.body.contains("Line 59") && !a.body.contains("Line 9<"));
        const QRegularExpression next(QStringLiteral("href=\"([^\"]+)\" id=\"next-page\""));
        QString href = next.match(QString::fromUtf8(a.body)).captured(1).replace(QStringLiteral("&amp;"), "&");
        QVERIFY2(href.contains(QLatin1String("student=amy")) && href.contains(QLatin1String("before=")),
                 qPrintable(href));
        a = head.get(href.toStdString());
        QVERIFY(a.body.contains("Line 9<") && !a.body.contains("Line 59"));
        QVERIFY(a.body.contains("Reversed 已撤回: Given twice")); // the scan award reversed earlier
        // Staff see only their own, whatever they ask for.
        a = browserOf(QStringLiteral("mrwu")).get("/admin/awards?staff=head");
        QVERIFY(a.body.contains("Line 59") && !a.body.contains("Tidy desk"));
    }

    // Orders once handed over stay findable beside the queue, by class and by product.
    void orderHistory() {
        const Browser wu = browserOf(QStringLiteral("mrwu"));
        QVERIFY(wu.get("/admin/orders").body.contains("href=\"/admin/order-history\""));
        const qint64 product = db->one("SELECT id FROM products WHERE name = 'Bookmark'").value(0).toLongLong();
        const std::pair<std::string, bool> cases[] = {
            {"", true},
            {"?class=4A", true},
            {"?class=5A", false},
            {"?product=" + std::to_string(product), true},
            {"?product=" + std::to_string(product + 1000), false},
        };
        for (const auto& [query, found] : cases) {
            const HttpAnswer a = wu.get("/admin/order-history" + query);
            QCOMPARE(a.status, 200);
            QVERIFY2(a.body.contains("Handed over 已交收") == found, query.c_str());
            QVERIFY(!found || a.body.contains("Amy Lam (amy)"));
        }
    }

    void auditTrail() { auditHolds({"reward", "name school"}); }

    // The audit trail names people by login and name, filters, and pages 100 at a time.
    void auditPagedAndNamed() {
        const QString amy = idOf(QStringLiteral("amy"));
        {
            Db::Transaction tx(*db);
            for (int i = 0; i < 120; ++i)
                store::audit(*db, idOf(QStringLiteral("head")), QStringLiteral("setting"),
                             QStringLiteral("filler=%1").arg(i));
            tx.commit();
        }
        const Browser head = browserOf(QStringLiteral("head"));
        HttpAnswer a = head.get("/admin/audit?about=amy");
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("to Amy Lam (amy): Given twice"), a.body.constData());
        QVERIFY(a.body.contains("Wu Man (mrwu)"));
        QVERIFY(!a.body.contains(amy.toUtf8()) && !a.body.contains("filler="));
        a = head.get("/admin/audit?action=setting&who=head");
        QCOMPARE(a.body.count("<tr>") - 1, 100);
        QVERIFY(a.body.contains("filler=119") && !a.body.contains("</span>award reversed</td>"));
        const QRegularExpression next(QStringLiteral("href=\"([^\"]+)\" id=\"next-page\""));
        const QString href = next.match(QString::fromUtf8(a.body)).captured(1).replace(QStringLiteral("&amp;"), "&");
        a = head.get(href.toStdString());
        QVERIFY(a.body.contains("filler=0<") && !a.body.contains("filler=119"));
        QVERIFY(!head.get("/admin/audit?q=FILLER%3D11").body.contains("filler=2<"));
        QVERIFY(head.get("/admin/audit?q=FILLER%3D11").body.contains("filler=110"));
        QVERIFY(head.get("/admin/audit?who=nobody").body.contains("id=\"audit-empty\""));
    }
};

QTEST_GUILESS_MAIN(TestServerAdminConsole)
#include "test_server_admin_console.moc"

// The console over a school with its first administrator and roster: who reaches which page,
// forms and their tokens, the roster upload, missions, products, orders and awards made there
// and seen in the app, printed cards and the daily cap.
#include "EndpointTable.h"
#include "RawClient.h"
#include "test_server_admin_env.h"

#include <openssl/ssl.h>

namespace {
// A form whose declared body is sent only in part; the answer, when `answered`, else the client
// goes away mid-body.
QByteArray partlySent(const ServerFixture& s, const QByteArray& path, qint64 length, const QByteArray& cookie,
                      bool answered = true) {
    RawClient tcp(s.server->httpsPort());
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    SSL_CTX_load_verify_locations(ctx.get(), s.server->caFile().toLocal8Bit().constData(), nullptr);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(ctx.get()), SSL_free);
    SSL_set_fd(ssl.get(), tcp.fd());
    if (!tcp.connected() || SSL_connect(ssl.get()) != 1) return {};
    const QByteArray head =
        "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
        "\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: " + QByteArray::number(length) +
        "\r\n\r\n" + QByteArray(4096, 'a');
    SSL_write(ssl.get(), head.constData(), int(head.size()));
    QByteArray out;
    if (!answered) return out;
    timeval tv{2, 0};
    ::setsockopt(tcp.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[4096];
    for (int n; (n = SSL_read(ssl.get(), buf, sizeof buf)) > 0;)
        out.append(buf, n);
    return out;
}
} // namespace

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

    // A phone's photo on the product form is kept as the shop's square, cropped to its middle as
    // the app draws it. Each refusal is the console's page in both languages, the form as typed.
    void consolePhoto() {
        const Browser head = browserOf(QStringLiteral("head"));
        const QByteArray photo = photoOf(4032, 3024);
        QVERIFY(photo.size() > 3 * 1024 * 1024);
        auto send = [&](const char* name, const QByteArray& picture, qsizetype padding = 0) {
            return head.upload("/admin/products", {{"pad", std::string(std::size_t(padding), 'x'), "", ""},
                                                   {"name", name, "", ""},
                                                   {"type", "Gifts", "", ""},
                                                   {"price", "7", "", ""},
                                                   {"stock", "2", "", ""},
                                                   {"once", "1", "", ""},
                                                   {"picture", picture.toStdString(), "IMG_0001.jpg", "image/jpeg"}});
        };
        HttpAnswer a = send("Phone photo", photo);
        QCOMPARE(a.status, 200);
        const QString path = db->one("SELECT path FROM products WHERE name = 'Phone photo'").value(0).toString();
        const QImage shown = QImage::fromData(head.get("/" + path.toStdString()).body);
        QCOMPARE(shown.size(), QSize(300, 300));
        // Red rises across the photo: the square's edges are its columns 504 and 3528, plus noise.
        auto redAt = [](int column) { return column * 255 / 4032 + 15; };
        QVERIFY2(qAbs(qRed(shown.pixel(1, 150)) - redAt(514)) < 12,
                 qPrintable(QString::number(qRed(shown.pixel(1, 150)))));
        QVERIFY(qAbs(qRed(shown.pixel(298, 150)) - redAt(3518)) < 12);

        const struct {
            const char* row;
            QByteArray picture;
            const char *en, *tc;
        } refusals[] = {
            {"no picture", "GIF89a", "Only PNG and JPEG pictures can be used.", "只可使用 PNG 或 JPEG 圖片。"},
            {"too many pixels", declaring(pictureOf("JPEG", 64, 48), 9000, 6000), "too many pixels (9000 × 6000)",
             "圖片像素過多（9000 × 6000）"},
        };
        for (const auto& r : refusals) {
            a = send("Typed name", r.picture);
            QCOMPARE(a.status, 400);
            QVERIFY2(a.body.contains(r.en) && a.body.contains(r.tc), r.row);
            for (const char* kept :
                 {"value=\"Typed name\"", "value=\"7\"", "value=\"2\"", "id=\"product-once\" checked"})
                QVERIFY2(a.body.contains(kept), kept);
        }
        QCOMPARE(db->one("SELECT COUNT(*) FROM products WHERE name = 'Typed name'").value(0).toInt(), 0);

        // Past 12 MB the body is refused before it is read, on the console's page all the same,
        // and the answer reaches the client still sending it. The roster keeps its own cap.
        const struct {
            const char* path;
            qsizetype size;
            const char *en, *tc;
        } tooLarge[] = {
            {"/admin/products", 13 * 1024 * 1024, "The picture is larger than 12 MB.", "圖片大於 12 MB"},
            {"/admin/roster", 3 * 1024 * 1024, "This form is too large to be sent.", "表格過大，無法傳送。"}};
        for (const auto& t : tooLarge) {
            a = head.upload(t.path, {{"name", "Typed name", "", ""},
                                     {"picture", std::string(std::size_t(t.size), 'x'), "big.jpg", "image/jpeg"}});
            QCOMPARE(a.status, 413);
            QVERIFY2(a.body.startsWith("<!doctype html>") && a.body.contains(t.en) && a.body.contains(t.tc),
                     a.body.left(200).constData());
        }

        // Nor is a large body read for someone not signed in.
        const QByteArray stranger = partlySent(s, "/admin/products", 5 * 1024 * 1024, "sg_session=0");
        QVERIFY2(stranger.startsWith("HTTP/1.1 401") && stranger.contains("Please sign in."),
                 stranger.left(80).constData());

        // Large uploads are received one photo's worth at a time; the room a client took is given
        // back when it goes away mid-body, so a photo that needs all the room is received after it.
        for (int i = 0; i < 3; ++i)
            partlySent(s, "/admin/products", 12 * 1024 * 1024, head.cookie.toLatin1(), false);
        QCOMPARE(send("Phone photo", photo, 12 * 1024 * 1024 - photo.size()).status, 200);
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

    void auditTrail() { auditHolds({"reward"}); }
};

QTEST_GUILESS_MAIN(TestServerAdminConsole)
#include "test_server_admin_console.moc"

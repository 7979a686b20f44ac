// The console over a school with its first administrator and roster: who reaches which page,
// forms and their tokens, the roster upload, missions, products, orders and awards made there
// and seen in the app, printed cards and the daily cap.
#include "EndpointTable.h"
#include "RawClient.h"
#include "test_server_admin_env.h"

#include "store/StoreRankings.h"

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

    // What a browser sends for the form `id` of a page as it shows it: its inputs (ticked boxes
    // only, no files), text areas and chosen options.
    static httplib::Params formOf(const QByteArray& html, const QString& id) {
        const QString s = QString::fromUtf8(html);
        const qsizetype start = s.indexOf(QStringLiteral("id=\"%1\">").arg(id));
        const QString form = start < 0 ? QString() : s.mid(start, s.indexOf(QLatin1String("</form>"), start) - start);
        auto text = [](QString v) {
            return v.replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&#39;"), QLatin1String("'"))
                .replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"))
                .toStdString();
        };
        auto attr = [](const QString& tag, const char* name) {
            return QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)))
                .match(tag)
                .captured(1);
        };
        httplib::Params out;
        for (auto it = QRegularExpression(QStringLiteral("<input([^>]*)>")).globalMatch(form); it.hasNext();) {
            const QString tag = it.next().captured(1);
            const QString type = attr(tag, "type");
            if (type == QLatin1String("file") || (type == QLatin1String("checkbox") && !tag.contains(" checked")))
                continue;
            if (!attr(tag, "name").isEmpty()) out.emplace(attr(tag, "name").toStdString(), text(attr(tag, "value")));
        }
        for (auto it = QRegularExpression(QStringLiteral("<textarea name=\"([^\"]*)\"[^>]*>(.*?)</textarea>"),
                                          QRegularExpression::DotMatchesEverythingOption)
                           .globalMatch(form);
             it.hasNext();) {
            const auto m = it.next();
            out.emplace(m.captured(1).toStdString(), text(m.captured(2)));
        }
        for (auto it =
                 QRegularExpression(QStringLiteral("<select name=\"([^\"]*)\"[^>]*>(.*?)</select>")).globalMatch(form);
             it.hasNext();) {
            const auto m = it.next();
            out.emplace(m.captured(1).toStdString(),
                        text(QRegularExpression(QStringLiteral("<option value=\"([^\"]*)\" selected>"))
                                 .match(m.captured(2))
                                 .captured(1)));
        }
        return out;
    }
    static void setField(httplib::Params& p, const std::string& name, const std::string& value) {
        p.erase(name);
        p.emplace(name, value);
    }
    qint64 stockOf(qint64 product) {
        return db->one("SELECT stock FROM products WHERE id = ?1", {product}).value(0).toLongLong();
    }
    bool inShop(const QString& login, const QString& product) {
        const JsonNode shop = s.callAs(endpointPath(Endpoint::Shop),
                                       s.form({{"user_id", idOf(login)}, {"type", "coupon"}}), cookieOf(login));
        for (int i = 0; i < shop["result"]["product"].count(); ++i)
            if (shop["result"]["product"][i]["name"].asText() == product) return true;
        return false;
    }
    QStringList cardCodes(const QByteArray& sheet) {
        QStringList out;
        for (auto it = QRegularExpression(QStringLiteral("<p class=\"card-code\">([A-Z2-7]{20})</p>"))
                           .globalMatch(QString::fromUtf8(sheet));
             it.hasNext();)
            out << it.next().captured(1);
        return out;
    }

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
        // Roles change only with the tick box; the signed-in administrator's own, not even then.
        const std::string promote = "login,role\nmrwu,admin\n";
        a = head.upload("/admin/roster", {{"file", promote, "r.csv", "text/csv"}});
        QVERIFY2(a.body.contains("line 2: mrwu: role staff -&gt; admin not made"), a.body.constData());
        a = head.upload(
            "/admin/roster",
            {{"file", promote, "r.csv", "text/csv"}, {"dry_run", "1", "", ""}, {"allow_changes", "1", "", ""}});
        QVERIFY2(a.body.contains("would change line 2: mrwu: role staff -&gt; admin"), a.body.constData());
        QVERIFY(!store::isAdministrator(*db, s.school(), idOf(QStringLiteral("mrwu"))));
        // The columns the file leaves out keep what the account has.
        QCOMPARE(db->one("SELECT name_en, name_tc, gender FROM users WHERE user_name = 'mrwu'"),
                 (Row{QStringLiteral("Wu Man"), QStringLiteral("胡老師"), QStringLiteral("1")}));
        a = head.upload("/admin/roster",
                        {{"file", "login,role\nhead,staff\n", "r.csv", "text/csv"}, {"allow_changes", "1", "", ""}});
        QVERIFY2(a.body.contains("line 2: the file changes the role or status of head, the account importing it"),
                 a.body.constData());
        QVERIFY(store::isAdministrator(*db, s.school(), idOf(QStringLiteral("head"))));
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
            awardGems(*db, amy, Gems{10, 1, 0, 0, 0}, QStringLiteral("Library"), {}, QStringLiteral("reward"), {}, {},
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
        QVERIFY(!wu.get("/admin/orders").body.contains(("id=\"hand-" + std::to_string(order) + "\"").c_str()));
        QCOMPARE(db->one("SELECT state FROM order_events WHERE purchase_id = ?1", {order}).value(0).toString(),
                 QStringLiteral("handed"));

        // A cancel asks first on a page of its own: that first POST changes nothing; the confirmed
        // form gives the gems and the stock back.
        auto stock = [&] { return db->one("SELECT stock FROM products WHERE id = ?1", {productId}).value(0).toInt(); };
        QVERIFY(
            s.callAs(endpointPath(Endpoint::BuyItem),
                     s.form({{"user_id", amy}, {"product_id", QString::number(productId)}, {"gem_num", "{4,0,0,0,0}"}}),
                     amyCookie)["success"]
                .asBool());
        const qint64 second = db->one("SELECT MAX(id) FROM purchases").value(0).toLongLong();
        QList<int> bought = gemsOf(QStringLiteral("amy"));
        const int stockBought = stock();
        a = wu.post("/admin/orders", {{"id", std::to_string(second)}, {"do", "cancel"}});
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("Cancel order " + QByteArray::number(second) + ", Bookmark for Amy Lam?"));
        const httplib::Params confirm = formOf(a.body, QStringLiteral("confirm"));
        QCOMPARE(confirm.find("confirm")->second, std::string("1"));
        QCOMPARE(gemsOf(QStringLiteral("amy")), bought);
        QCOMPARE(stock(), stockBought);
        QCOMPARE(db->one("SELECT COUNT(*) FROM order_events WHERE purchase_id = ?1", {second}).value(0).toInt(), 0);
        QVERIFY(wu.get("/admin/orders").body.contains("Bookmark"));
        a = wu.post("/admin/orders", confirm);
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("cancelled: gems and stock returned"));
        bought[0] += 4;
        QCOMPARE(gemsOf(QStringLiteral("amy")), bought);
        QCOMPARE(stock(), stockBought + 1);
        QCOMPARE(db->one("SELECT state FROM order_events WHERE purchase_id = ?1", {second}).value(0).toString(),
                 QStringLiteral("cancelled"));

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
                 {"value=\"Typed name\"", "value=\"7\"", "value=\"2\"", "<option value=\"1\" selected>"})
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
        const HttpAnswer a = wu.get("/admin/cards?class=4A");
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
                    "AND source NOT IN ('shop', 'refund', 'reversal', 'seed', 'yearend')",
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

    // The rankings' choices, from the console and the verbs, land in the store the ranking
    // answers read; bad values change nothing.
    void rankingChoices() {
        const Browser head = browserOf(QStringLiteral("head"));
        QCOMPARE(
            browserOf(QStringLiteral("mrwu")).post("/admin/rankings", {{"names", "initials"}, {"rows", "3"}}).status,
            403);
        QCOMPARE(head.post("/admin/rankings", {{"names", "everyone"}, {"rows", "3"}}).status, 400);
        QCOMPARE(head.post("/admin/rankings", {{"names", "initials"}, {"rows", "-1"}}).status, 400);
        QCOMPARE(store::rankingRules(*db).names, store::RankingNames::Full);
        QCOMPARE(head.post("/admin/rankings", {{"names", "own-class"}, {"rows", "10"}}).status, 200);
        QCOMPARE(store::rankingRules(*db).names, store::RankingNames::OwnClass);
        QCOMPARE(store::rankingRules(*db).rows, 10);
        QCOMPARE(head.post("/admin/rankings/student", {{"login", "amy"}, {"on_boards", "off"}}).status, 200);
        QVERIFY(!store::isOnRankings(*db, s.school(), idOf(QStringLiteral("amy"))));
        QCOMPARE(head.post("/admin/rankings/student", {{"login", "mrwu"}, {"on_boards", "off"}}).status, 400);
        QCOMPARE((*verb)({"account", "rankings", "amy", "on"}), 0);
        QVERIFY(store::isOnRankings(*db, s.school(), idOf(QStringLiteral("amy"))));
        QCOMPARE((*verb)({"set", "rankings-names", "everyone"}), 2);
        QCOMPARE((*verb)({"set", "rankings-names", "full"}), 0);
        QCOMPARE((*verb)({"set", "rankings-rows", "0"}), 0);
        QCOMPARE(store::rankingRules(*db).names, store::RankingNames::Full);
        QCOMPARE(store::rankingRules(*db).rows, 0);
        auditHolds({"rankings", "setting"});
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
        auditHolds({"name school"});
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
        // The pupils made here are no one the later tests count on.
        db->run("DELETE FROM users WHERE user_name LIKE 'p__' AND CAST(id AS BIGINT) >= 900000");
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

    // The waiting orders, 100 a page in the queue's order, found by class, product and day; the
    // pages together hold each waiting order once.
    void ordersQueuePaged() {
        const qint64 product = db->one("SELECT id FROM products WHERE name = 'Bookmark'").value(0).toLongLong();
        const QString amy = idOf(QStringLiteral("amy")), cat = idOf(QStringLiteral("cat"));
        {
            Db::Transaction tx(*db);
            for (int i = 0; i < 150; ++i)
                db->run("INSERT INTO purchases (product_id, user_id, alloc, at) VALUES (?1, ?2, '{1,0,0,0,0}', ?3)",
                        {product, i % 3 ? amy : cat,
                         QStringLiteral("2025-06-%1 10:00:00").arg(1 + i % 20, 2, 10, QLatin1Char('0'))});
            tx.commit();
        }
        const qint64 waiting = store::orders(*db, s.school(), {}).size();
        const Browser wu = browserOf(QStringLiteral("mrwu"));
        const QRegularExpression next(QStringLiteral("href=\"([^\"]+)\" id=\"next-page\""));
        const QRegularExpression order(QStringLiteral("name=\"id\" value=\"(\\d+)\""));
        auto walk = [&](std::string path) {
            QStringList ids;
            for (int pages = 0; pages < 10; ++pages) {
                const HttpAnswer a = wu.get(path);
                if (a.status != 200) return QStringList{QStringLiteral("status %1").arg(a.status)};
                const QString body = QString::fromUtf8(a.body);
                QSet<QString> onPage;
                for (auto m = order.globalMatch(body); m.hasNext();)
                    onPage.insert(m.next().captured(1));
                if (onPage.size() > 100) return QStringList{QStringLiteral("a page of %1").arg(onPage.size())};
                ids += QStringList(onPage.begin(), onPage.end());
                const auto more = next.match(body);
                if (!more.hasMatch()) break;
                path = more.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")).toStdString();
            }
            return ids;
        };
        const QStringList all = walk("/admin/orders");
        QCOMPARE(all.size(), waiting);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), waiting);
        const std::pair<std::string, qint64> cases[] = {
            {"?class=5A", db->one("SELECT COUNT(*) FROM purchases b WHERE user_id = ?1 AND NOT EXISTS (SELECT 1 "
                                  "FROM order_events e WHERE e.purchase_id = b.id)",
                                  {cat})
                              .value(0)
                              .toLongLong()},
            {"?product=" + std::to_string(product + 1000), 0},
            {"?product=" + std::to_string(product) + "&from=2025-06-01&to=2025-06-02", 16},
            {"?class=4A&from=2025-06-03&to=2025-06-03", 6},
        };
        for (const auto& [query, count] : cases)
            QCOMPARE(walk("/admin/orders" + query).size(), count);
    }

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
        // The cards made for amy's class by then fill a page of their own: the reversal is asked for.
        HttpAnswer a = head.get("/admin/audit?about=amy&action=award%20reversed");
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("to Amy Lam (amy): Given twice"), a.body.constData());
        // The action in both languages, as the filter offers it and as the row shows it.
        QVERIFY(a.body.contains("</span>award reversed 撤回獎勵</td>"));
        QVERIFY(a.body.contains("award reversed 撤回獎勵</option>"));
        QVERIFY(a.body.contains("Wu Man (mrwu)"));
        QVERIFY(!a.body.contains(amy.toUtf8()) && !a.body.contains("filler="));
        a = head.get("/admin/audit?action=setting&who=head");
        QCOMPARE(a.body.count("<tr>") - 1, 100);
        QVERIFY(a.body.contains("filler=119") && !a.body.contains("</span>award reversed 撤回獎勵</td>"));
        const QRegularExpression next(QStringLiteral("href=\"([^\"]+)\" id=\"next-page\""));
        const QString href = next.match(QString::fromUtf8(a.body)).captured(1).replace(QStringLiteral("&amp;"), "&");
        a = head.get(href.toStdString());
        QVERIFY(a.body.contains("filler=0<") && !a.body.contains("filler=119"));
        QVERIFY(!head.get("/admin/audit?q=FILLER%3D11").body.contains("filler=2<"));
        QVERIFY(head.get("/admin/audit?q=FILLER%3D11").body.contains("filler=110"));
        QVERIFY(head.get("/admin/audit?who=nobody").body.contains("id=\"audit-empty\""));
    }

    // An edit opens the item's form with its values; a save changes only what the form changed,
    // whether sent by the form or by a request that names only the change.
    void editsKeepTheRest() {
        const Browser head = browserOf(QStringLiteral("head"));
        QCOMPARE(head.upload("/admin/products", {{"name", "Sticker", "", ""},
                                                 {"type", "Stationery", "", ""},
                                                 {"price", "3", "", ""},
                                                 {"stock", "18", "", ""},
                                                 {"once", "1", "", ""}})
                     .status,
                 200);
        const qint64 product = db->one("SELECT id FROM products WHERE name = 'Sticker'").value(0).toLongLong();
        const std::string pid = std::to_string(product);
        // The form as a browser shows it, a purchase while it is open, then a new price saved.
        httplib::Params form = formOf(head.get("/admin/products?edit=" + pid).body, QStringLiteral("product"));
        QCOMPARE(form.find("stock")->second, std::string("18"));
        db->run("UPDATE products SET stock = 17 WHERE id = ?1", {product});
        setField(form, "price", "5");
        QCOMPARE(head.post("/admin/products", form).status, 200);
        QCOMPARE(stockOf(product), 17);
        QCOMPARE(db->one("SELECT price, once, path FROM products WHERE id = ?1", {product}), (Row{5, 1, QString()}));
        // Only the price, by the product's number.
        QCOMPARE(head.post("/admin/products", {{"id", pid}, {"price", "6"}}).status, 200);
        QCOMPARE(db->one("SELECT name, price, stock, once FROM products WHERE id = ?1", {product}),
                 (Row{QStringLiteral("Sticker"), 6, 17, 1}));

        const qint64 mission = db->one("SELECT MIN(id) FROM tasks").value(0).toLongLong();
        const auto before = store::missions(*db, s.school()).first();
        QCOMPARE(head.post("/admin/missions", {{"id", std::to_string(mission)}, {"name", "Tidy the hall"}}).status,
                 200);
        form = formOf(head.get("/admin/missions?edit=" + std::to_string(mission)).body, QStringLiteral("mission"));
        QCOMPARE(form.find("name")->second, std::string("Tidy the hall"));
        setField(form, "close", "2098-06-30");
        QCOMPARE(head.post("/admin/missions", form).status, 200);
        const auto after = store::missions(*db, s.school()).first();
        QCOMPARE(after.name, QStringLiteral("Tidy the hall"));
        QCOMPARE(after.closeDate, QStringLiteral("2098-06-30"));
        QCOMPARE(after.tag, before.tag);
        QCOMPARE(after.info, before.info);
        QCOMPARE(after.openDate, before.openDate);
        QCOMPARE(after.repeatNote, before.repeatNote);
        QCOMPARE(after.grades, before.grades);
        QCOMPARE(after.levels.size(), before.levels.size());
        QCOMPARE(after.levels[0].title, before.levels[0].title);
        QCOMPARE(after.levels[0].reward, before.levels[0].reward);
    }

    // Retiring asks first; then the item leaves the students' lists and its history stays.
    void retireAsksFirst() {
        const Browser head = browserOf(QStringLiteral("head"));
        const qint64 product = db->one("SELECT id FROM products WHERE name = 'Bookmark'").value(0).toLongLong();
        const qint64 orders =
            db->one("SELECT COUNT(*) FROM purchases WHERE product_id = ?1", {product}).value(0).toLongLong();
        QVERIFY(orders > 0);
        HttpAnswer a = head.post("/admin/products", {{"id", std::to_string(product)}, {"do", "retire"}});
        QCOMPARE(a.status, 200);
        const httplib::Params confirm = formOf(a.body, QStringLiteral("confirm"));
        QCOMPARE(confirm.find("confirm")->second, std::string("1"));
        QVERIFY(inShop(QStringLiteral("amy"), QStringLiteral("Bookmark")));
        QVERIFY(head.post("/admin/products", confirm).body.contains("retired"));
        QVERIFY(!inShop(QStringLiteral("amy"), QStringLiteral("Bookmark")));
        QCOMPARE(db->one("SELECT COUNT(*) FROM purchases WHERE product_id = ?1", {product}).value(0).toLongLong(),
                 orders);
        QVERIFY(head.get("/admin/orders.csv").body.contains("Bookmark"));

        const qint64 mission = db->one("SELECT MIN(id) FROM tasks").value(0).toLongLong();
        auto missionsOfAmy = [&] {
            return s
                .callAs(endpointPath(Endpoint::Tasks),
                        s.form({{"user_id", idOf(QStringLiteral("amy"))}, {"mission_tag", "All"}}),
                        cookieOf(QStringLiteral("amy")))["result"]["task"]
                .count();
        };
        QCOMPARE(missionsOfAmy(), 1);
        a = head.post("/admin/missions", {{"id", std::to_string(mission)}, {"do", "retire"}});
        QCOMPARE(missionsOfAmy(), 1);
        QVERIFY(head.post("/admin/missions", formOf(a.body, QStringLiteral("confirm"))).body.contains("retired"));
        QCOMPARE(missionsOfAmy(), 0);
        auditHolds({"product retired", "mission retired"});
    }

    // A leaver is on no staff page, and one refused line leaves the others' awards standing.
    void leaversAreRefusedByTheLine() {
        QCOMPARE((*verb)({"account", "disable", "bob"}), 0);
        const Browser wu = browserOf(QStringLiteral("mrwu"));
        const std::string page = "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
        const std::string code = "?code=" + idOf(QStringLiteral("mrwu")).toStdString();
        const HttpAnswer shown = wu.get(page + code);
        QCOMPARE(shown.status, 200);
        QVERIFY(shown.body.contains("Amy Lam"));
        QVERIFY(!shown.body.contains("Bob Ho"));
        const QList<int> amy = gemsOf(QStringLiteral("amy")), bob = gemsOf(QStringLiteral("bob"));
        const HttpAnswer a = wu.post(page, {{"code", idOf(QStringLiteral("mrwu")).toStdString()},
                                            {"student", idOf(QStringLiteral("amy")).toStdString()},
                                            {"student", idOf(QStringLiteral("bob")).toStdString()},
                                            {"g0", "1"},
                                            {"g1", "0"},
                                            {"g2", "0"},
                                            {"g3", "0"},
                                            {"g4", "0"},
                                            {"title", "Choir"}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("Bob Ho (4A): the account is disabled"), a.body.constData());
        QCOMPARE(gemsOf(QStringLiteral("amy"))[0], amy[0] + 1);
        QCOMPARE(gemsOf(QStringLiteral("bob")), bob);
        QCOMPARE((*verb)({"account", "enable", "bob"}), 0);
    }

    // The year page: a dry run first, the classes the map leaves and invents named, the number
    // of students typed back; afterwards the year's awards stay with the classes they were given
    // in, and the page proposes no second move.
    void yearEndFilesTheYear() {
        const Browser head = browserOf(QStringLiteral("head"));
        const char* amyClass =
            "SELECT c.name FROM users u JOIN classes c ON c.code = u.class_code WHERE u.user_name = 'amy'";
        const QByteArray reportBefore = head.get("/admin/reports.csv?by=class").body;
        QVERIFY(reportBefore.contains("\n4A,"));
        httplib::Params form = formOf(head.get("/admin/year").body, QStringLiteral("year"));
        QCOMPARE(QString::fromStdString(form.find("map")->second).split(QLatin1Char('\n')),
                 (QStringList{"4A=5A", "5A="}));
        // A map that invents 6E and leaves 5A out: both named, and not run without the tick.
        setField(form, "map", "4A=6E");
        HttpAnswer a = head.post("/admin/year", form);
        QVERIFY2(a.body.contains("6E is not a class of the school") && a.body.contains("5A is not in the map"),
                 a.body.constData());
        httplib::Params confirm = formOf(a.body, QStringLiteral("year-confirm"));
        const int inFourA = db->one("SELECT COUNT(*) FROM users u JOIN classes c ON c.code = u.class_code "
                                    "WHERE c.name = '4A' AND u.disabled = 0")
                                .value(0)
                                .toInt();
        QVERIFY(a.body.contains(QStringLiteral("This moves or archives %1 students").arg(inFourA).toUtf8()));
        setField(confirm, "confirm", std::to_string(inFourA));
        QCOMPARE(head.post("/admin/year", confirm).status, 400);
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("4A"));
        // The school's own map: a wrong number is refused, the right one runs.
        setField(form, "map", "4A=5A\n5A=");
        confirm = formOf(head.post("/admin/year", form).body, QStringLiteral("year-confirm"));
        setField(confirm, "confirm", "999");
        QCOMPARE(head.post("/admin/year", confirm).status, 400);
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("4A"));
        setField(confirm, "confirm", std::to_string(inFourA + 1)); // and cat, who leaves
        a = head.post("/admin/year", confirm);
        QCOMPARE(a.status, 200);
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("5A"));
        // Last year's awards under last year's classes, on the report and in the export.
        const QByteArray report = head.get("/admin/reports.csv?by=class").body;
        QCOMPARE(report, reportBefore);
        QCOMPARE((*verb)({"export", "awards"}), 0);
        QVERIFY(verb->outText.contains(QStringLiteral(",Amy Lam,4A,")));
        QVERIFY(!verb->outText.contains(QStringLiteral(",Amy Lam,5A,")));
        // No second move proposed, here or by the verb.
        a = head.get("/admin/year");
        QVERIFY(a.body.contains("id=\"year-done\""));
        QCOMPARE(formOf(a.body, QStringLiteral("year")).find("map")->second, std::string());
        QCOMPARE((*verb)({"year-end", "--dry-run"}), 1);
    }

    // A sheet lists by class number and changes no card; a reprint asks, and only where allowed.
    void cardsStayValid() {
        db->run("UPDATE users SET class_num = '10' WHERE user_name = 'eve'");
        const Browser head = browserOf(QStringLiteral("head")), wu = browserOf(QStringLiteral("mrwu"));
        const QByteArray first = wu.get("/admin/cards?class=5A").body;
        const QStringList codes = cardCodes(first);
        QCOMPARE(cardCodes(wu.get("/admin/cards?class=5A").body), codes);
        const qsizetype amy = first.indexOf("id=\"card-amy\""), bob = first.indexOf("id=\"card-bob\""),
                        eve = first.indexOf("id=\"card-eve\"");
        QVERIFY(amy > 0 && amy < bob && bob < eve); // 1, 2, 10
        // Staff without the right reprint only where the school allows it.
        const httplib::Params one{{"do", "reprint"}, {"class", "5A"}, {"login", "amy"}};
        QCOMPARE(wu.post("/admin/cards", one).status, 403);
        const HttpAnswer asked = head.post("/admin/cards", one);
        QCOMPARE(asked.status, 200);
        QCOMPARE(cardCodes(head.get("/admin/cards?class=5A").body), codes);
        const QStringList fresh =
            cardCodes(head.post("/admin/cards", formOf(asked.body, QStringLiteral("reprint-confirm"))).body);
        QCOMPARE(fresh.size(), 1);
        QVERIFY(!codes.contains(fresh[0]));
        QVERIFY(!findStudentByCode(*db, s.school(), codes[0]));
        QCOMPARE(findStudentByCode(*db, s.school(), codes[1])->id, idOf(QStringLiteral("bob")));
        // A card made before codes were kept is shown as such, not replaced behind the school's back.
        db->run("INSERT INTO card_codes (code_hash, user_id, made_at) VALUES ('earlier', ?1, '2020-01-01 00:00:00')",
                {idOf(QStringLiteral("eve"))});
        const int cardRows = db->one("SELECT COUNT(*) FROM card_codes").value(0).toInt();
        QVERIFY(wu.get("/admin/cards?class=5A").body.contains("id=\"card-old-eve\""));
        QCOMPARE(db->one("SELECT COUNT(*) FROM card_codes").value(0).toInt(), cardRows);
        QCOMPARE((*verb)({"set", "staff-reprint", "on"}), 0);
        httplib::Params all{{"do", "reprint"}, {"class", "5A"}, {"confirm", "1"}};
        QCOMPARE(cardCodes(wu.post("/admin/cards", all).body).size(), codes.size()); // eve's among them again
        QCOMPARE((*verb)({"set", "staff-reprint", "off"}), 0);
    }

    // A console form and a staff page's form with a valid token, sent the ways a page of another
    // site can send them, or with the token where a link can carry it: refused, nothing changed.
    void formsFromAnotherSiteAreRefused_data() {
        QTest::addColumn<QByteArray>("page"); // "console" or "reward"
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<QByteArray>("fetchSite");
        QTest::addColumn<QByteArray>("token"); // where the form token goes: body, query, both (a wrong one in the body)
        QTest::addColumn<int>("status");
        for (const char* page : {"console", "reward"}) {
            const QByteArray p(page);
            QTest::addRow("%s, foreign origin", page)
                << p << QByteArray("https://evil.example") << QByteArray() << QByteArray("body") << 403;
            QTest::addRow("%s, null origin", page)
                << p << QByteArray("null") << QByteArray() << QByteArray("body") << 403;
            QTest::addRow("%s, cross-site fetch", page)
                << p << QByteArray() << QByteArray("cross-site") << QByteArray("body") << 403;
            QTest::addRow("%s, token in the query", page)
                << p << QByteArray() << QByteArray() << QByteArray("query") << 403;
            QTest::addRow("%s, token in the query, a wrong one in the body", page)
                << p << QByteArray() << QByteArray() << QByteArray("both") << 403;
            QTest::addRow("%s, same origin", page)
                << p << QByteArray("self") << QByteArray("same-origin") << QByteArray("body") << 200;
        }
    }
    void formsFromAnotherSiteAreRefused() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, origin);
        QFETCH(QByteArray, fetchSite);
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        const bool console = page == "console";
        QCOMPARE((*verb)({"set", "daily-cap-staff", "0"}), 0); // whatever a row before left
        const Browser b = browserOf(console ? QStringLiteral("head") : QStringLiteral("mrwu"));
        const std::string wu = idOf(QStringLiteral("mrwu")).toStdString();
        const std::string path = console
                                     ? "/admin/settings"
                                     : "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
        httplib::Params fields =
            console ? httplib::Params{{"cap_staff", "7"}, {"cap_kiosk", "0"}, {"id_codes", "1"}}
                    : httplib::Params{{"code", wu}, {"student", idOf(QStringLiteral("bob")).toStdString()},
                                      {"g0", "1"},  {"g1", "0"},
                                      {"g2", "0"},  {"g3", "0"},
                                      {"g4", "0"},  {"title", "Reading"}};
        const std::string csrf = b.csrf().toStdString();
        if (token == "body") fields.emplace("csrf", csrf);
        if (token == "both") fields.emplace("csrf", std::string(csrf.rbegin(), csrf.rend()));
        const std::string query = token == "body" ? "" : "?csrf=" + csrf;
        httplib::Headers h = b.headers();
        if (origin == "self") origin = "https://127.0.0.1:" + QByteArray::number(s.server->httpsPort());
        if (!origin.isEmpty()) h.emplace("Origin", origin.toStdString());
        if (!fetchSite.isEmpty()) h.emplace("Sec-Fetch-Site", fetchSite.toStdString());
        const auto before = std::make_pair(store::setting(*db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")),
                                           gemsOf(QStringLiteral("bob")));
        const auto r = b.client()->Post(path + query, h, fields);
        QVERIFY(r);
        QVERIFY2(r->status == status, r->body.c_str());
        const auto after = std::make_pair(store::setting(*db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")),
                                          gemsOf(QStringLiteral("bob")));
        QCOMPARE(after != before, status == 200);
    }

    // Text a spreadsheet would run as a formula, in each place it reaches a CSV export: there it
    // starts with ', numbers the server counted stay numbers, and every file starts with a BOM.
    void exportsDisarmFormulas() {
        const QString link = QStringLiteral("=HYPERLINK(\"http://127.0.0.1/\",\"open\")");
        const QString command = QStringLiteral("+cmd|' /C calc'!A0");
        const QByteArray file = "login,name_en,name_tc,role,grade,class,class_no\nmallory,"
                                "\"=HYPERLINK(\"\"http://127.0.0.1/\"\",\"\"open\"\")\",+cmd|' /C calc'!A0,student,"
                                "@P9,-9Z,3\n";
        QVERIFY(roster::importCsv(*db, s.school(), file, false, QStringLiteral("test")).written);
        const QString mallory = idOf(QStringLiteral("mallory"));
        db->run("UPDATE products SET name = '@SUM(1+1)' WHERE name = 'Bookmark'");
        {
            Db::Transaction tx(*db);
            const qint64 id = awardGems(*db, mallory, Gems{0, 0, 3, 0, 0}, QStringLiteral("\t=1+1"), {},
                                        QStringLiteral("reward"), {}, {}, idOf(QStringLiteral("mrwu")));
            awardGems(*db, mallory, Gems{0, 5, 0, 0, 0}, QStringLiteral("Choir"), {}, QStringLiteral("reward"), {}, {},
                      idOf(QStringLiteral("mrwu")));
            // A deduction: its amounts are numbers, never text.
            awardGems(*db, mallory, Gems{0, -3, 0, 0, 0}, QStringLiteral("\r=2"), {}, QStringLiteral("reward"), {}, {},
                      idOf(QStringLiteral("mrwu")));
            tx.commit();
            QCOMPARE(store::reverseAward(*db, s.school(), id, idOf(QStringLiteral("mrwu")), QStringLiteral("x")),
                     std::nullopt);
        }
        const Browser head = browserOf(QStringLiteral("head"));
        const auto verbOut = [&](const QString& what) {
            return (*verb)({"export", what}) == 0 ? verb->outText.toUtf8() : QByteArray();
        };
        const QString kind = gemKinds(*db, s.school()).value(2).nameEn;
        const struct {
            const char* what;
            QByteArray csv;
            QStringList cells; // each as the file must hold it, once read as CSV
        } cases[] = {
            {"console roster", head.get("/admin/roster.csv").body, {"'" + link, "'" + command, "'@P9", "'-9Z"}},
            {"roster verb", verbOut(QStringLiteral("roster")), {"'" + link, "'" + command, "'@P9", "'-9Z"}},
            {"console orders", head.get("/admin/orders.csv").body, {"'@SUM(1+1)"}},
            {"orders verb", verbOut(QStringLiteral("orders")), {"'@SUM(1+1)"}},
            {"awards verb", verbOut(QStringLiteral("awards")), {"'\t=1+1", "'\r=2", "'-9Z", kind, "3", "-3"}},
            {"report by class", head.get("/admin/reports.csv?by=class").body, {"'-9Z", kind}},
            {"report by grade", head.get("/admin/reports.csv?by=grade").body, {"'@P9", kind}},
            {"report by kind", head.get("/admin/reports.csv?by=kind").body, {kind}},
        };
        static const QRegularExpression formula(QStringLiteral("^[-=+@\t\r]"));
        static const QRegularExpression number(QStringLiteral("^-\\d+$"));
        for (const auto& c : cases) {
            QVERIFY2(c.csv.startsWith("\xEF\xBB\xBF"), c.what);
            QStringList problems, cells;
            for (const roster::CsvRecord& r : roster::parseCsv(c.csv, problems))
                cells << r.fields;
            QVERIFY2(problems.isEmpty(), c.what);
            for (const QString& cell : cells)
                QVERIFY2(!formula.match(cell).hasMatch() || number.match(cell).hasMatch(),
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), cell)));
            for (const QString& want : c.cells)
                QVERIFY2(cells.contains(want), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), want)));
            QVERIFY2(!cells.contains(QStringLiteral("g2")), c.what); // the gem kinds by name
        }
        // The roster reads back as the school has it, nothing changed.
        const roster::Report back = roster::importCsv(*db, s.school(), cases[0].csv, false, QStringLiteral("test"));
        QVERIFY2(back.problems.isEmpty(), qPrintable(back.problems.join(QLatin1Char('\n'))));
        QCOMPARE(int(back.unchanged.size()), users());
        QCOMPARE(db->one("SELECT name_en, name_tc FROM users WHERE id = ?1", {mallory}), (Row{link, command}));
    }

    void auditTrail() { auditHolds({"reward"}); }
};

QTEST_GUILESS_MAIN(TestServerAdminConsole)
#include "test_server_admin_console.moc"

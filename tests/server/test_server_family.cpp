// The family pages end to end: a letter printed in the console, its QR code read back, a
// guardian signing up with it and seeing that child only, a second child linked, bad codes
// braked, and the school's switches and Unlink ending access.
#include "test_server_admin_env.h"

#include "admin/Recap.h"
#include "store/StoreFamily.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {
// A phone's browser on the family pages: its cookies, and the form token of the last page.
struct Family {
    const ServerFixture& s;
    QHash<QString, QString> cookies;
    QString csrf;
    QString origin;
    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
        c->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c->enable_server_certificate_verification(true);
        return c;
    }
    httplib::Headers headers() const {
        QStringList jar;
        for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
            jar << it.key() + QLatin1Char('=') + it.value();
        httplib::Headers h{{"Cookie", jar.join(QStringLiteral("; ")).toStdString()}};
        if (!origin.isEmpty()) h.emplace("Origin", origin.toStdString());
        return h;
    }
    HttpAnswer keep(const httplib::Result& r) {
        if (!r) return {};
        for (const auto& [k, v] : r->headers) {
            if (k != "Set-Cookie") continue;
            const QString c = QString::fromStdString(v).section(QLatin1Char(';'), 0, 0);
            const QString name = c.section(QLatin1Char('='), 0, 0), value = c.section(QLatin1Char('='), 1);
            if (value.isEmpty())
                cookies.remove(name);
            else
                cookies.insert(name, value);
        }
        static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));
        if (const auto m = token.match(QString::fromStdString(r->body)); m.hasMatch()) csrf = m.captured(1);
        return HttpAnswer{r->status, QByteArray::fromStdString(r->body),
                          QString::fromStdString(r->get_header_value("Set-Cookie"))};
    }
    HttpAnswer get(const std::string& path) { return keep(client()->Get(path, headers())); }
    HttpAnswer post(const std::string& path, httplib::Params fields) {
        fields.emplace("csrf", csrf.toStdString());
        return keep(client()->Post(path, headers(), fields));
    }
    // Signs up from the sign-up page, as the QR code's address opens it.
    HttpAnswer signUp(const QString& code, const QString& email, const QString& password = "family-pass-1") {
        get("/family/signup?code=" + code.toStdString());
        return post(
            "/family/signup",
            {{"code", code.toStdString()}, {"email", email.toStdString()}, {"password", password.toStdString()}});
    }
};

QString decodeQr(const QString& svg) {
    const int side = QRegularExpression(QStringLiteral("viewBox=\"0 0 (\\d+) ")).match(svg).captured(1).toInt();
    constexpr int kScale = 6;
    QImage img(side * kScale, side * kScale, QImage::Format_Grayscale8);
    img.fill(255);
    QPainter painter(&img);
    const QRegularExpression run(
        QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" class=\"qr-dark\">"));
    for (auto it = run.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        painter.fillRect(m.captured(1).toInt() * kScale, m.captured(2).toInt() * kScale, m.captured(3).toInt() * kScale,
                         kScale, Qt::black);
    }
    painter.end();
    return QrDecoder::readLuma(img.constBits(), img.width(), img.height(), int(img.bytesPerLine()),
                               QrDecoder::Formats::Scanning)
        .value_or(QString());
}
} // namespace

class TestServerFamily : public QObject, public AdminEnv {
    Q_OBJECT
    QString amyCode, bobCode;
    Family parent{s, {}, {}, {}};

    int codes() { return db->one("SELECT COUNT(*) FROM guardian_codes").value(0).toInt(); }

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        QVERIFY(openSchool());
    }

    // Off by default: no family page opens until the school says so, in the console.
    void switchedOffByDefault() {
        Family f{s, {}, {}, {}};
        QCOMPARE(f.get("/family/").status, 403);
        const Browser head = browserOf(QStringLiteral("head"));
        QCOMPARE(head.get("/admin/families").status, 200);
        QCOMPARE(browserOf(QStringLiteral("mrwu")).get("/admin/families").status, 403);
        QCOMPARE(head.post("/admin/families", {{"view", "1"}, {"since", ""}, {"code_days", "60"}}).status, 200);
        QCOMPARE(f.get("/family/").status, 200);
        auditHolds({"setting"});
    }

    // Each family and letters path is served as exactly itself.
    void lookAlikes() {
        Family f{s, {}, {}, {}};
        for (const char* p : {"/family/", "/family/signup", "/family/child", "/family/settings", "/family/unsubscribe",
                              "/admin/letters", "/admin/families"}) {
            const QString path = QLatin1String(p);
            for (const QString& look : {path.toUpper(), path + QStringLiteral("x"), path + QStringLiteral("%00")})
                QVERIFY2(f.get(look.toStdString()).status == 404, qPrintable(look));
        }
    }

    // Showing the letters page makes no code; the POST prints them, and a letter's QR code opens
    // the sign-up page with the letter's own code.
    void lettersCarryTheirCode() {
        const Browser head = browserOf(QStringLiteral("head"));
        const HttpAnswer shown = head.get("/admin/letters?class=4A");
        QCOMPARE(shown.status, 200);
        QVERIFY(shown.body.contains("id=\"letters\""));
        QCOMPARE(codes(), 0);
        const HttpAnswer a = head.post("/admin/letters", {{"class", "4A"}});
        QCOMPARE(a.status, 200);
        QCOMPARE(codes(), 2);
        const QString html = QString::fromUtf8(a.body);
        const qsizetype start = html.indexOf(QLatin1String("id=\"letter-amy\""));
        QVERIFY(start > 0);
        const QString svg = html.mid(start, html.indexOf(QLatin1String("</svg>"), start) - start);
        const QUrl link(decodeQr(svg));
        QCOMPARE(link.path(), QStringLiteral("/family/signup"));
        QCOMPARE(link.port(), s.server->httpsPort());
        amyCode = QUrlQuery(link).queryItemValue(QStringLiteral("code"));
        QVERIFY(html.indexOf(QStringLiteral(">%1</p>").arg(amyCode), start) > start);
        auditHolds({"guardian letter printed"});
        // A reprint voids the unused codes it replaces.
        QCOMPARE((*verb)({"guardian-code", "print", "bob"}), 0);
        bobCode = verb->outText.trimmed();
        QVERIFY(store::family::codeShaped(bobCode));
        QCOMPARE(db->one("SELECT COUNT(*) FROM guardian_codes WHERE voided = 1").value(0).toInt(), 1);
    }

    // Signed up with the code, the guardian sees amy's counts and a record given after, and
    // nothing of anyone else.
    void signUpAndSee() {
        const HttpAnswer page = parent.get("/family/signup?code=" + amyCode.toStdString());
        QVERIFY(page.body.contains(("value=\"" + amyCode + "\"").toUtf8()));
        const HttpAnswer a = parent.signUp(amyCode, QStringLiteral("Parent@Example.org"));
        QCOMPARE(a.status, 303);
        QVERIFY(parent.cookies.value(QStringLiteral("sg_family")).size() == 64);
        QVERIFY(a.setCookie.contains(QLatin1String("HttpOnly")) && a.setCookie.contains(QLatin1String("Secure")) &&
                a.setCookie.contains(QLatin1String("SameSite=Strict")));
        {
            Db::Transaction tx(*db);
            awardGems(*db, idOf(QStringLiteral("amy")), Gems{0, 3, 0, 0, 0}, QStringLiteral("Tidy desk"),
                      QStringLiteral("Kept the reading corner tidy"), QStringLiteral("scan"), {}, {},
                      idOf(QStringLiteral("mrwu")));
            tx.commit();
        }
        const HttpAnswer home = parent.get("/family/");
        QCOMPARE(home.status, 200);
        const QString amy = idOf(QStringLiteral("amy"));
        const QList<int> g = gemsOf(QStringLiteral("amy"));
        for (int i = 0; i < 5; ++i)
            QVERIFY2(home.body.contains(QStringLiteral("id=\"count-%1-%2\">%3<").arg(amy).arg(i).arg(g[i]).toUtf8()),
                     qPrintable(QString::number(i)));
        QVERIFY(!home.body.contains("Bob Ho"));
        const HttpAnswer child = parent.get("/family/child?student=" + amy.toStdString());
        QCOMPARE(child.status, 200);
        QVERIFY(child.body.contains("Kept the reading corner tidy"));
        QVERIFY(!child.body.contains("Wu Man")); // staff names stay off by default
        QCOMPARE(parent.get("/family/child?student=" + idOf(QStringLiteral("cat")).toStdString()).status, 404);
        // A redemption with its status.
        store::Product product;
        product.type = QStringLiteral("Stationery");
        product.typeTc = QStringLiteral("文具");
        product.name = QStringLiteral("Pencil case");
        product.price = 2;
        product.stock = 5;
        const qint64 pid = store::saveProduct(*db, s.school(), product, QStringLiteral("test"));
        QVERIFY(s.callAs(endpointPath(Endpoint::BuyItem),
                         s.form({{"user_id", amy}, {"product_id", QString::number(pid)}, {"gem_num", "{0,2,0,0,0}"}}),
                         cookieOf(QStringLiteral("amy")))["success"]
                    .asBool());
        const QString orders = QString::fromUtf8(parent.get("/family/child?student=" + amy.toStdString()).body);
        QVERIFY(orders.contains(QLatin1String("Pencil case")) && orders.contains(QLatin1String("Waiting")));
        // The school's switches: staff names when it allows them, history from the day it chooses.
        store::family::Switches sw = store::family::switches(*db);
        sw.staffNames = true;
        store::family::setSwitches(*db, QStringLiteral("test"), sw);
        QVERIFY(parent.get("/family/child?student=" + amy.toStdString()).body.contains("Wu Man"));
        sw.staffNames = false;
        sw.since = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        store::family::setSwitches(*db, QStringLiteral("test"), sw);
        QVERIFY(!parent.get("/family/child?student=" + amy.toStdString()).body.contains("Kept the reading corner"));
        sw.since.clear();
        store::family::setSwitches(*db, QStringLiteral("test"), sw);
        auditHolds({"guardian linked"});
    }

    void secondChild() {
        QCOMPARE(parent.post("/family/link", {{"code", bobCode.toStdString()}}).status, 200);
        const HttpAnswer home = parent.get("/family/");
        QVERIFY(home.body.contains("Bob Ho") && home.body.contains("Amy Lam"));
        QCOMPARE(parent.get("/family/child?student=" + idOf(QStringLiteral("bob")).toStdString()).status, 200);
    }

    // A used, a wrong and an expired code are refused, and the brake stops the guessing.
    void badCodes() {
        Family other{s, {}, {}, {}};
        QCOMPARE((*verb)({"guardian-code", "print", "cat"}), 0);
        const QString catCode = verb->outText.trimmed();
        // Two months on: the code printed now has expired.
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 61 * 86400;
        s.server->sessions().setClock([later] { return later; });
        QCOMPARE(other.signUp(amyCode, QStringLiteral("other@example.org")).status, 400);
        // An e-mail with an account already: said only to a good code.
        QVERIFY(!other.signUp(QStringLiteral("DDDDDDDDDDDDDDDDDDDD"), QStringLiteral("parent@example.org"))
                     .body.contains("exists"));
        QVERIFY(other.get("/family/").status == 200 && !other.cookies.contains(QStringLiteral("sg_family")));
        QCOMPARE(other.signUp(QStringLiteral("AAAAAAAAAAAAAAAAAAAA"), QStringLiteral("other@example.org")).status, 400);
        const HttpAnswer expired = other.signUp(catCode, QStringLiteral("other@example.org"));
        QCOMPARE(expired.status, 400);
        QVERIFY(expired.body.contains("expired"));
        other.signUp(QStringLiteral("BBBBBBBBBBBBBBBBBBBB"), QStringLiteral("other@example.org"));
        other.signUp(QStringLiteral("CCCCCCCCCCCCCCCCCCCC"), QStringLiteral("other@example.org"));
        // Five failures: the sixth try is braked, a good code too.
        QCOMPARE((*verb)({"guardian-code", "print", "cat"}), 0);
        const HttpAnswer braked = other.signUp(verb->outText.trimmed(), QStringLiteral("other@example.org"));
        s.server->sessions().setClock({});
        QCOMPARE(braked.status, 429);
        QVERIFY(braked.body.contains("Too many failed"));
        QCOMPARE(db->one("SELECT COUNT(*) FROM guardians WHERE email = 'other@example.org'").value(0).toInt(), 0);
    }

    void formsAndOrigins() {
        Family f = parent;
        f.origin = QStringLiteral("https://evil.example");
        QCOMPARE(f.post("/family/settings", {{"do", "preferences"}, {"language", "En"}, {"recap", "1"}}).status, 403);
        Family g = parent;
        g.csrf.clear();
        QCOMPARE(g.post("/family/settings", {{"do", "preferences"}, {"language", "En"}, {"recap", "1"}}).status, 403);
        QCOMPARE(db->one("SELECT recap FROM guardians").value(0).toInt(), 0);
        parent.get("/family/settings");
        QCOMPARE(parent.post("/family/settings", {{"do", "preferences"}, {"language", "Ch_Zh"}, {"recap", "1"}}).status,
                 200);
        QCOMPARE(db->one("SELECT recap, language FROM guardians").value(1).toString(), QStringLiteral("Ch_Zh"));
    }

    // The weekly recap through a real relay on loopback: the figures are the store's, the
    // unsubscribe link works without signing in, and a second run sends nothing.
    void weeklyRecap() {
        {
            Db::Transaction tx(*db);
            awardGems(*db, idOf(QStringLiteral("bob")), Gems{1, 0, 0, 0, 4}, QStringLiteral("Choir"),
                      QStringLiteral("Sang at assembly"), QStringLiteral("scan"), {}, {}, idOf(QStringLiteral("mrwu")));
            tx.commit();
        }
        QTemporaryDir mail;
        QProcess relay;
        relay.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SG_SMTP_SINK), mail.path()});
        QVERIFY(relay.waitForReadyRead(20000));
        const QString port = QString::fromLatin1(relay.readLine()).trimmed().section(QLatin1Char('='), 1);
        QVERIFY(port.toInt() > 0);
        QString logText;
        QTextStream log(&logText);
        recap::Options o;
        o.mail = {QStringLiteral("smtp://127.0.0.1:1"), {}, {}, QStringLiteral("gems@school.example")};
        o.base = QStringLiteral("https://127.0.0.1:%1").arg(s.server->httpsPort());
        o.now = QDateTime::currentSecsSinceEpoch();
        // Nothing listens there: the send fails, is logged, and is not counted as done.
        QCOMPARE(recap::sendRecaps(*db, s.school(), o, log).failed, 1);
        QVERIFY(logText.contains(QLatin1String("guardian")));
        o.mail.smtpUrl = QStringLiteral("smtp://127.0.0.1:") + port;
        QCOMPARE(recap::sendRecaps(*db, s.school(), o, log).sent, 1);
        const recap::Outcome again = recap::sendRecaps(*db, s.school(), o, log);
        QCOMPARE(again.sent, 0);
        QCOMPARE(again.already, 1);
        relay.closeWriteChannel();
        QVERIFY(relay.waitForFinished(20000));
        const QStringList files = QDir(mail.path()).entryList({QStringLiteral("*.eml")});
        QCOMPARE(files.size(), 1);
        QFile f(QDir(mail.path()).filePath(files[0]));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QVERIFY(raw.contains("To: parent@example.org") && raw.contains("List-Unsubscribe: <https://"));
        QVERIFY(raw.contains("Content-Type: text/html") && raw.contains("Content-Type: text/plain"));
        // The plain part, in the guardian's language.
        const qsizetype at = raw.indexOf("\r\n\r\n", raw.indexOf("Content-Type: text/plain"));
        const QString text =
            QString::fromUtf8(QByteArray::fromBase64(raw.mid(at, raw.indexOf("--sg-", at) - at).simplified()));
        const QList<GemKind> kinds = gemKinds(*db, s.school());
        const QString since =
            QDateTime::fromSecsSinceEpoch(o.now - 7 * 86400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const char* login : {"amy", "bob"}) {
            const Row week =
                db->one("SELECT SUM(g0), SUM(g1), SUM(g2), SUM(g3), SUM(g4) FROM records WHERE user_id = ?1 "
                        "AND source <> 'shop' AND at >= ?2",
                        {idOf(QLatin1String(login)), since});
            const qsizetype block = text.indexOf(findUserByName(*db, s.school(), QLatin1String(login))->nameTc);
            QVERIFY2(block >= 0, login);
            for (int i = 0; i < 5; ++i)
                QVERIFY2(text.indexOf(QStringLiteral("  %1: %2\n").arg(kinds[i].nameTc).arg(week[i].toLongLong()),
                                      block) > block,
                         qPrintable(text));
        }
        QVERIFY(text.contains(QLatin1String("Sang at assembly")) &&
                text.contains(QStringLiteral("Pencil case: 等待領取")));
        const QString link =
            QRegularExpression(QStringLiteral("(https://\\S+/family/unsubscribe\\S+)")).match(text).captured(1);
        QVERIFY(!link.isEmpty());
        const QUrlQuery q{QUrl(link)};
        Family nobody{s, {}, {}, {}};
        const HttpAnswer shown =
            nobody.get(QUrl(link).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
        QCOMPARE(shown.status, 200);
        QCOMPARE(db->one("SELECT recap FROM guardians WHERE email = 'parent@example.org'").value(0).toInt(), 1);
        QCOMPARE(nobody
                     .post("/family/unsubscribe",
                           {{"g", q.queryItemValue(QStringLiteral("g")).toStdString()}, {"sig", std::string(64, '0')}})
                     .status,
                 404);
        QCOMPARE(nobody
                     .post("/family/unsubscribe", {{"g", q.queryItemValue(QStringLiteral("g")).toStdString()},
                                                   {"sig", q.queryItemValue(QStringLiteral("sig")).toStdString()}})
                     .status,
                 200);
        QCOMPARE(db->one("SELECT recap FROM guardians WHERE email = 'parent@example.org'").value(0).toInt(), 0);
    }

    // Unlink in the console, or a disabled student, and the guardian no longer sees the child.
    void accessEnds() {
        const Browser head = browserOf(QStringLiteral("head"));
        const qint64 link =
            db->one("SELECT id FROM guardian_links WHERE student_id = ?1", {idOf(QStringLiteral("amy"))})
                .value(0)
                .toLongLong();
        const HttpAnswer page = head.get("/admin/families");
        QVERIFY(page.body.contains("parent@example.org"));
        QCOMPARE(head.post("/admin/families", {{"do", "unlink"}, {"id", std::to_string(link)}}).status, 200);
        QCOMPARE(parent.get("/family/child?student=" + idOf(QStringLiteral("amy")).toStdString()).status, 404);
        QCOMPARE((*verb)({"account", "disable", "bob"}), 0);
        QCOMPARE(parent.get("/family/child?student=" + idOf(QStringLiteral("bob")).toStdString()).status, 404);
        QVERIFY(parent.get("/family/").body.contains("id=\"no-children\""));
        auditHolds({"guardian unlinked"});
    }

    void signOutAndIn() {
        parent.get("/family/");
        QCOMPARE(parent.post("/family/signout", {}).status, 303);
        QCOMPARE(parent.get("/family/settings").status, 401);
        parent.get("/family/");
        QCOMPARE(parent.post("/family/", {{"email", "parent@example.org"}, {"password", "wrong-password"}}).status,
                 401);
        QCOMPARE(parent.post("/family/", {{"email", "parent@example.org"}, {"password", "family-pass-1"}}).status, 303);
        QCOMPARE(parent.get("/family/settings").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServerFamily)
#include "test_server_family.moc"

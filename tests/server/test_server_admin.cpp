// Running a school from a fresh data folder: the first administrator, the roster, orders,
// award reversals, cards and backups, through the command-line verbs and the store functions
// the console calls, with the app's own requests for what a student does.
#include "EndpointTable.h"
#include "admin/Roster.h"
#include "admin/AdminVerbs.h"
#include "admin/Picture.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"
#include "http/Sessions.h"
#include "ServerFixture.h"
#include "QrDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <QDir>
#include <QFile>

namespace {
// A verb's context over the test's store with its answers kept.
struct VerbRun {
    QString outText, errText;
    QTextStream out{&outText}, err{&errText};
    QStringList secrets; // what standard input holds, one line each
    adminverbs::Context c;
    VerbRun(Db& db, const QString& school, const QString& dataDir, const QString& database) {
        c.school = school;
        c.dataDir = dataDir;
        c.database = database;
        c.db = [&db]() -> Db& { return db; };
        c.readSecret = [this](const QString&) -> std::optional<QString> {
            if (secrets.isEmpty()) return std::nullopt;
            return secrets.takeFirst();
        };
        c.out = &out;
        c.err = &err;
    }
    int operator()(const QStringList& words) {
        outText.clear();
        errText.clear();
        return adminverbs::run(c, words);
    }
};

const QByteArray kGoodRoster = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n"
                               "amy,Amy Lam,林美,student,Primary 4,4A,1,2,\n"
                               "bob,Bob Ho,何寶,student,Primary 4,4A,2,1,\n"
                               "cat,\"Chan, Cat\",陳貓,student,Primary 5,5A,1,2,catpassword1\n"
                               "mrwu,Wu Man,胡老師,staff,,,,1,teacherpass1\n";
} // namespace

class TestServerAdmin : public QObject {
    Q_OBJECT
    ServerFixture s;
    std::unique_ptr<Db> db;
    std::unique_ptr<VerbRun> verb;
    QHash<QString, QString> passwords; // login -> password, as the import reported them

    int users() { return db->one("SELECT COUNT(*) FROM users").value(0).toInt(); }
    QString idOf(const QString& login) {
        return db->one("SELECT id FROM users WHERE user_name = ?1", {login}).value(0).toString();
    }
    QString cookieOf(const QString& login) {
        auto [answer, cookie] = s.login(login, passwords.value(login));
        return answer["success"].asBool() ? cookie : QString();
    }
    QList<int> gemsOf(const QString& login) {
        const Row r = db->one("SELECT g0, g1, g2, g3, g4 FROM users WHERE user_name = ?1", {login});
        QList<int> out;
        for (const QVariant& v : r) out.append(v.toInt());
        return out;
    }


    // The console as a browser uses it: the session cookie, and the form token its pages carry.
    struct Browser {
        const ServerFixture& s;
        QString cookie, userId;
        std::unique_ptr<httplib::Client> client() const {
            auto c = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
            c->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            c->enable_server_certificate_verification(true);
            return c;
        }
        httplib::Headers headers() const { return {{"Cookie", cookie.toStdString()}}; }
        QString csrf() const { return Sessions::csrfFor(cookie.section(QLatin1Char('='), 1), userId); }
        HttpAnswer get(const std::string& path) const {
            auto r = client()->Get(path, headers());
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
        HttpAnswer post(const std::string& path, httplib::Params fields) const {
            fields.emplace("csrf", csrf().toStdString());
            auto r = client()->Post(path, headers(), fields);
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
        HttpAnswer upload(const std::string& path, httplib::MultipartFormDataItems items, bool withToken = true) const {
            if (withToken) items.push_back({"csrf", csrf().toStdString(), "", ""});
            auto r = client()->Post(path, headers(), items);
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
    };
    Browser browserOf(const QString& login) { return Browser{s, cookieOf(login), idOf(login)}; }

    static QByteArray pictureOf(const char* format, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, format);
        return out;
    }

private slots:
    void initTestCase() {
        s.demo = false;
        SG_START_SERVER(s);
        db = std::make_unique<Db>(s.database());
        verb = std::make_unique<VerbRun>(*db, s.school(), s.dir.path(), s.store);
    }

    // The first administrator on a store with no school at all, then the password verbs' rules.
    void administrators_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("stdinLine");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("too short") << QStringList{"admin", "add", "head"} << "short1234" << 1 << "at least 10";
        QTest::newRow("no password") << QStringList{"admin", "add", "head"} << QString() << 1 << "no password";
        QTest::newRow("first administrator")
            << QStringList{"admin", "add", "head", "--name-en", "Grace Fung", "--name-tc", "馮校長"} << "headpassword"
            << 0 << "administrator head";
        QTest::newRow("existing login") << QStringList{"admin", "add", "head"} << "anotherpassword" << 1 << "exists already";
        QTest::newRow("reset unknown") << QStringList{"admin", "reset-password", "nobody"} << "longenough1" << 1 << "no account";
        QTest::newRow("reset short") << QStringList{"admin", "reset-password", "head"} << "short" << 1 << "at least 10";
        QTest::newRow("reset") << QStringList{"admin", "reset-password", "head"} << "newheadpassword" << 0 << "password changed";
        QTest::newRow("bad arguments") << QStringList{"admin", "remove", "head"} << "newheadpassword" << 2 << "usage";
    }
    void administrators() {
        QFETCH(QStringList, words);
        QFETCH(QString, stdinLine);
        QFETCH(int, rc);
        QFETCH(QString, message);
        verb->secrets = stdinLine.isNull() ? QStringList() : QStringList{stdinLine};
        QCOMPARE((*verb)(words), rc);
        QVERIFY2((verb->outText + verb->errText).contains(message), qPrintable(verb->outText + verb->errText));
    }
    void administratorSignsIn() {
        passwords.insert(QStringLiteral("head"), QStringLiteral("newheadpassword"));
        QCOMPARE(users(), 1);
        QVERIFY(store::isAdministrator(*db, s.school(), idOf(QStringLiteral("head"))));
        QVERIFY(!cookieOf(QStringLiteral("head")).isEmpty());
        // The reset ended the sessions of the old password; the old one no longer signs in.
        QVERIFY(!s.login(QStringLiteral("head"), QStringLiteral("headpassword")).first["success"].asBool());
        QCOMPARE(db->one("SELECT COUNT(*) FROM gem_kinds").value(0).toInt(), 5);
    }

    // Each file in turn against the store as the rows before left it.
    void importRoster_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<QStringList>("problems"); // what the refusal lists, in order
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("updated");
        QTest::addColumn<int>("usersAfter");
        QTest::addColumn<QString>("bobName"); // bob's English name in the store afterwards
        const QByteArray header = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";
        QTest::newRow("dry run of a good file") << kGoodRoster << true << QStringList() << 4 << 0 << 1 << QString();
        QTest::newRow("good file") << kGoodRoster << false << QStringList() << 4 << 0 << 5 << "Bob Ho";
        QTest::newRow("the same file again") << kGoodRoster << false << QStringList() << 0 << 0 << 5 << "Bob Ho";
        QByteArray changed = kGoodRoster;
        changed.replace("Bob Ho", "Bobby Ho");
        QTest::newRow("a changed line") << changed << false << QStringList() << 0 << 1 << 5 << "Bobby Ho";
        QByteArray bomCrlf = "\xEF\xBB\xBF" + changed;
        bomCrlf.replace("\n", "\r\n");
        QTest::newRow("BOM and CRLF, unchanged") << bomCrlf << false << QStringList() << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("columns in another order")
            << QByteArray("role,login,class,class_no\nstudent,dan,4A,3\n") << true << QStringList() << 1 << 0 << 5
            << "Bobby Ho";
        QTest::newRow("unknown column") << QByteArray("login,nickname,role\nzed,Z,student\n") << false
                                        << QStringList{"line 1: unknown column \"nickname\""} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("missing login") << header + "zed,Zed,,student,Primary 4,4A,3,1,\n,Nobody,,student,Primary 4,4A,4,1,\n"
                                       << false << QStringList{"line 3: the login is missing"} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("duplicate login")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,\nzed,Zed Two,,student,Primary 4,4A,4,1,\n" << false
            << QStringList{"line 3: the login zed appears more than once"} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("unknown role") << header + "zed,Zed,,parent,Primary 4,4A,3,1,\n" << false
                                      << QStringList{"line 2: unknown role \"parent\" (student, staff or admin)"} << 0 << 0
                                      << 5 << "Bobby Ho";
        QTest::newRow("class number not a number") << header + "zed,Zed,,student,Primary 4,4A,three,1,\n" << false
                                                   << QStringList{"line 2: the class number \"three\" is not a number"}
                                                   << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("not UTF-8") << header + "zed,Zed,,student,Primary 4,4A,3,1,\nyan,Y\xE9n,,student,Primary 4,4A,4,1,\n"
                                   << false << QStringList{"line 3: not UTF-8 text"} << 0 << 0 << 5 << "Bobby Ho";
        // One bad line among good ones: the good ones, and a change to bob, are not written either.
        QTest::newRow("every problem, nothing written")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,\nbob,Robert Ho,,student,Primary 4,4A,2,1,\n"
                        ",x,,student,,,,,\nyu,Yu,,teacher,,,,,\nwin,Win,,student,Primary 9,9Z,x,,\n"
            << false
            << QStringList{"line 4: the login is missing", "line 5: unknown role \"teacher\" (student, staff or admin)",
                           "line 6: the class number \"x\" is not a number"}
            << 0 << 0 << 5 << "Bobby Ho";
    }
    void importRoster() {
        QFETCH(QByteArray, file);
        QFETCH(bool, dryRun);
        QFETCH(QStringList, problems);
        QFETCH(int, added);
        QFETCH(int, updated);
        QFETCH(int, usersAfter);
        QFETCH(QString, bobName);
        const QString hashBefore = db->one("SELECT pw_hash FROM users WHERE user_name = 'cat'").value(0).toString();
        const roster::Report r = roster::importCsv(*db, s.school(), file, dryRun, QStringLiteral("test"));
        QCOMPARE(r.problems, problems);
        QCOMPARE(int(r.added.size()), added);
        QCOMPARE(int(r.updated.size()), updated);
        QCOMPARE(r.written, problems.isEmpty() && !dryRun && added + updated > 0);
        QCOMPARE(users(), usersAfter);
        QCOMPARE(db->one("SELECT name_en FROM users WHERE user_name = 'bob'").value(0).toString(), bobName);
        for (const auto& [login, pw] : r.madePasswords) passwords.insert(login, pw);
        if (QByteArray(QTest::currentDataTag()) == "good file") {
            QCOMPARE(int(r.madePasswords.size()), 2); // amy and bob; cat and mrwu brought theirs
            passwords.insert(QStringLiteral("cat"), QStringLiteral("catpassword1"));
            passwords.insert(QStringLiteral("mrwu"), QStringLiteral("teacherpass1"));
            const Row cat = db->one("SELECT u.name_en, u.identity, c.name, u.class_num, g.name_en FROM users u "
                                    "JOIN classes c ON c.code = u.class_code JOIN grades g ON g.id = c.grade_id "
                                    "WHERE u.user_name = 'cat'");
            QCOMPARE(cat, (Row{"Chan, Cat", 3, "5A", "1", "Primary 5"}));
            QCOMPARE(db->one("SELECT identity, is_admin FROM users WHERE user_name = 'mrwu'"), (Row{2, 0}));
        } else if (!hashBefore.isEmpty()) {
            // A password the file repeats is not hashed anew.
            QCOMPARE(db->one("SELECT pw_hash FROM users WHERE user_name = 'cat'").value(0).toString(), hashBefore);
        }
    }

    // What an export writes imports again as it is.
    void exportImportsUnchanged() {
        const QByteArray out = roster::exportCsv(*db, s.school());
        QVERIFY(out.startsWith("login,name_en,name_tc,role,grade,class,class_no,gender,password\n"));
        QVERIFY2(out.contains("cat,\"Chan, Cat\",陳貓,student,Primary 5,5A,1,2,\n"), out.constData());
        const roster::Report r = roster::importCsv(*db, s.school(), out, false, QStringLiteral("test"));
        QVERIFY(r.problems.isEmpty());
        QCOMPARE(int(r.unchanged.size()), users());
    }

    void dryRunVerbPrints() {
        QFile f(QDir(s.dir.path()).filePath(QStringLiteral("more.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("login,name_en,role,class,class_no\nbob,Bob Ho,student,4A,2\neve,Eve,student,4A,5\nbad,Bad,pupil,,\n");
        f.close();
        QCOMPARE((*verb)({"import-roster", f.fileName(), "--dry-run"}), 1);
        QVERIFY2(verb->errText.contains("line 4: unknown role \"pupil\""), qPrintable(verb->errText));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("login,name_en,role,class,class_no\nbob,Bob Ho,student,4A,2\neve,Eve,student,4A,5\n");
        f.close();
        QCOMPARE((*verb)({"import-roster", f.fileName(), "--dry-run"}), 0);
        QVERIFY2(verb->outText.contains("would add eve\nwould update bob\ndry run: 1 to add, 1 to update"), qPrintable(verb->outText));
        QCOMPARE(users(), 5);
    }

    // A product added as the console does, bought in the app's own request, then the queue.
    void ordersQueue() {
        store::Product p;
        p.type = QStringLiteral("Stationery");
        p.typeTc = QStringLiteral("文具");
        p.name = QStringLiteral("Pencil case");
        p.price = 3;
        p.stock = 2;
        p.once = true;
        const qint64 productId = store::saveProduct(*db, s.school(), p, idOf(QStringLiteral("head")));
        // Gems for amy from a staff award, so she can pay.
        {
            Db::Transaction tx(*db);
            awardGems(*db, idOf(QStringLiteral("amy")), Gems{2, 2, 0, 0, 0}, QStringLiteral("Helping"), {},
                      QStringLiteral("scan"), {}, {}, idOf(QStringLiteral("mrwu")));
            tx.commit();
        }
        const QString amy = idOf(QStringLiteral("amy"));
        const QString cookie = cookieOf(QStringLiteral("amy"));
        QVERIFY(!cookie.isEmpty());
        const JsonNode list = s.callAs(endpointPath(Endpoint::Shop), s.form({{"user_id", amy}, {"type", "coupon"}}), cookie);
        QCOMPARE(list["result"]["product"][0]["name"].asText(), QStringLiteral("Pencil case"));
        auto buy = [&] {
            return s.callAs(endpointPath(Endpoint::BuyItem),
                            s.form({{"user_id", amy}, {"product_id", QString::number(productId)}, {"gem_num", "{2,1,0,0,0}"}}),
                            cookie)["success"].asBool();
        };
        QVERIFY(buy());
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{0, 1, 0, 0, 0}));
        QList<store::Order> waiting = store::orders(*db, s.school(), {});
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting[0].studentLogin, QStringLiteral("amy"));
        QCOMPARE(waiting[0].className, QStringLiteral("4A"));
        QCOMPARE(waiting[0].product, QStringLiteral("Pencil case"));
        QCOMPARE(store::orders(*db, s.school(), {}, QStringLiteral("5A")).size(), 0); // the pick list of another class

        // A cancel gives back gems and stock and tells the student; the once-only rule lets her buy again.
        QCOMPARE(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))), std::nullopt);
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{2, 2, 0, 0, 0}));
        QCOMPARE(db->one("SELECT stock FROM products WHERE id = ?1", {productId}).value(0).toInt(), 2);
        QCOMPARE(db->one("SELECT COUNT(*) FROM records WHERE user_id = ?1 AND title_en = 'Refunded: Pencil case'", {amy})
                     .value(0).toInt(), 1);
        QVERIFY(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))).has_value());
        QVERIFY(buy());
        waiting = store::orders(*db, s.school(), {});
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(store::handOver(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))), std::nullopt);
        QCOMPARE(store::orders(*db, s.school(), {}).size(), 0);
        QCOMPARE(store::orders(*db, s.school(), QStringLiteral("handed")).size(), 1);
        QVERIFY(store::cancelOrder(*db, s.school(), waiting[0].id, idOf(QStringLiteral("mrwu"))).has_value());
        QCOMPARE(gemsOf(QStringLiteral("amy")), (QList<int>{0, 1, 0, 0, 0}));
        QVERIFY((*verb)({"export", "orders"}) == 0);
        QVERIFY(verb->outText.contains(",4A,1,amy,Amy Lam,Pencil case,\"{2,1,0,0,0}\",handed,"));
    }

    void awardReversal() {
        const QString bob = idOf(QStringLiteral("bob"));
        const QString wu = idOf(QStringLiteral("mrwu"));
        qint64 first = 0, second = 0;
        {
            Db::Transaction tx(*db);
            first = awardGems(*db, bob, Gems{0, 0, 3, 0, 0}, QStringLiteral("Maths"), {}, QStringLiteral("batch"), {}, {}, wu);
            second = awardGems(*db, bob, Gems{0, 0, 0, 4, 0}, QStringLiteral("Choir"), {}, QStringLiteral("kiosk"), {}, {}, wu);
            tx.commit();
        }
        store::AwardFilter f;
        f.giverId = wu;
        f.studentId = bob;
        QCOMPARE(store::awards(*db, s.school(), f).size(), 2);
        f.source = QStringLiteral("kiosk");
        QCOMPARE(store::awards(*db, s.school(), f).size(), 1);
        QVERIFY(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("  ")).has_value()); // no reason
        QCOMPARE(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("Wrong student")), std::nullopt);
        QCOMPARE(gemsOf(QStringLiteral("bob")), (QList<int>{0, 0, 0, 4, 0}));
        QCOMPARE(store::reverseAward(*db, s.school(), first, wu, QStringLiteral("again")),
                 std::optional<QString>(QStringLiteral("This award was reversed already")));
        // The original stays, marked; the reversal is a row of its own.
        QCOMPARE(db->one("SELECT g2 FROM records WHERE id = ?1", {first}).value(0).toInt(), 3);
        QCOMPARE(db->one("SELECT COUNT(*) FROM records WHERE user_id = ?1 AND source = 'reversal' AND g2 = -3", {bob})
                     .value(0).toInt(), 1);
        f.source.clear();
        QVERIFY(store::awards(*db, s.school(), f).last().reversed);
        // Spent gems cannot be taken back.
        {
            Db::Transaction tx(*db);
            awardGems(*db, bob, Gems{0, 0, 0, -2, 0}, QStringLiteral("Redeemed: x"), {}, QStringLiteral("shop"));
            tx.commit();
        }
        const auto refused = store::reverseAward(*db, s.school(), second, wu, QStringLiteral("Mistake"));
        QVERIFY(refused && refused->contains(QLatin1String("below zero")));
        QCOMPARE(gemsOf(QStringLiteral("bob")), (QList<int>{0, 0, 0, 2, 0}));
        QVERIFY(db->one("SELECT COUNT(*) FROM audit WHERE action = 'award reversed'").value(0).toInt() == 1);
    }

    void disableEndsSessions() {
        const QString cookie = cookieOf(QStringLiteral("cat"));
        QVERIFY(!cookie.isEmpty());
        const QString token = cookie.section(QLatin1Char('='), 1);
        QVERIFY(s.server->sessions().find(token).has_value());
        QCOMPARE((*verb)({"account", "disable", "cat"}), 0);
        QVERIFY(!s.server->sessions().find(token).has_value());
        QVERIFY(cookieOf(QStringLiteral("cat")).isEmpty());
        QVERIFY(!findStudentByCode(*db, s.school(), QStringLiteral("cat")).has_value());
        QCOMPARE((*verb)({"account", "enable", "cat"}), 0);
        QVERIFY(!cookieOf(QStringLiteral("cat")).isEmpty());
    }

    void cardCodes() {
        const QString amy = idOf(QStringLiteral("amy"));
        const QString first = store::issueCard(*db, s.school(), amy, QStringLiteral("test"));
        QCOMPARE(first.size(), 20);
        QCOMPARE(findStudentByCode(*db, s.school(), first)->id, amy);
        QCOMPARE(db->one("SELECT COUNT(*) FROM card_codes WHERE code_hash = ?1", {first}).value(0).toInt(), 0); // hashed
        const QString second = store::issueCard(*db, s.school(), amy, QStringLiteral("test"));
        QVERIFY(!findStudentByCode(*db, s.school(), first).has_value());
        QCOMPARE(findStudentByCode(*db, s.school(), second.toLower())->id, amy);
        QVERIFY(store::issueCard(*db, s.school(), idOf(QStringLiteral("mrwu")), QStringLiteral("test")).isEmpty());
        QVERIFY(findStudentByCode(*db, s.school(), amy).has_value());
        QCOMPARE((*verb)({"set", "id-codes", "off"}), 0);
        QVERIFY(!findStudentByCode(*db, s.school(), amy).has_value());
        QCOMPARE(findStudentByCode(*db, s.school(), second)->id, amy);
        QCOMPARE((*verb)({"set", "id-codes", "on"}), 0);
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
        auto r = b.client()->Post("/admin/settings", b.headers(), httplib::Params{{"cap_staff", "5"}, {"cap_kiosk", "0"}});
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
        HttpAnswer a = head.upload("/admin/roster", {{"file", "login,role,class,class_no\neve,student,4A,x\n", "r.csv", "text/csv"}});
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
        HttpAnswer a = head.post("/admin/missions", {{"tag", "責任"}, {"name", "Tidy the library"}, {"info", "Shelve ten books"},
                                                     {"open", "2020-01-01"}, {"close", "2099-12-31"}, {"repeat", "Weekly"},
                                                     {"grades", "Primary 4"}, {"level1", "Ten books"}, {"gems1", "2,0,0,0,1"},
                                                     {"level2", ""}, {"gems2", ""}, {"level3", ""}, {"gems3", ""}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("id=\"done\""), a.body.constData());
        // A picture that is no picture is refused and nothing is added.
        a = head.upload("/admin/products", {{"name", "Bookmark", "", ""}, {"type", "Stationery", "", ""}, {"price", "4", "", ""},
                                            {"stock", "3", "", ""}, {"picture", "GIF89a not a png", "x.png", "image/png"}});
        QCOMPARE(a.status, 400);
        QVERIFY(a.body.contains("Only PNG and JPEG pictures can be used."));
        const QByteArray jpeg = pictureOf("JPEG", 640, 480);
        a = head.upload("/admin/products", {{"name", "Bookmark", "", ""}, {"type", "Stationery", "", ""}, {"price", "4", "", ""},
                                            {"stock", "3", "", ""}, {"picture", jpeg.toStdString(), "b.jpg", "image/jpeg"}});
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
        JsonNode missions = s.callAs(endpointPath(Endpoint::Tasks), s.form({{"user_id", amy}, {"mission_tag", "All"}}), amyCookie);
        QCOMPARE(missions["result"]["task"][0]["name"].asText(), QStringLiteral("Tidy the library"));
        const QString cat = idOf(QStringLiteral("cat"));
        missions = s.callAs(endpointPath(Endpoint::Tasks), s.form({{"user_id", cat}, {"mission_tag", "All"}}), cookieOf(QStringLiteral("cat")));
        QVERIFY(!missions["success"].asBool());
        const JsonNode shop = s.callAs(endpointPath(Endpoint::Shop), s.form({{"user_id", amy}, {"type", "coupon"}}), amyCookie);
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
        QVERIFY(s.callAs(endpointPath(Endpoint::BuyItem), s.form({{"user_id", amy}, {"product_id", QString::number(productId)}, {"gem_num", "{4,0,0,0,0}"}}),
                         amyCookie)["success"].asBool());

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
        QCOMPARE(db->one("SELECT state FROM order_events WHERE purchase_id = ?1", {order}).value(0).toString(), QStringLiteral("handed"));

        // A reversal through the awards page: the balance drops by the award; the page says so.
        const qint64 award = db->one("SELECT MAX(id) FROM records WHERE user_id = ?1 AND source = 'scan'", {amy}).value(0).toLongLong();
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
            const qint64 id = awardGems(*db, amy, Gems{0, 1, 0, 0, 0}, QStringLiteral("From the head"), {}, QStringLiteral("reward"), {}, {},
                                        idOf(QStringLiteral("head")));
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
        const QRegularExpression run(QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" class=\"qr-dark\">"));
        int runs = 0;
        for (auto it = run.globalMatch(card); it.hasNext(); ++runs) {
            const auto m = it.next();
            painter.fillRect(m.captured(1).toInt() * kScale, m.captured(2).toInt() * kScale, m.captured(3).toInt() * kScale, kScale, Qt::black);
        }
        painter.end();
        QVERIFY(runs > 50);
        const auto text = QrDecoder::readLuma(img.constBits(), img.width(), img.height(), int(img.bytesPerLine()),
                                              QrDecoder::Formats::Scanning);
        QVERIFY(text.has_value());
        QVERIFY2(html.indexOf(QStringLiteral("<p class=\"card-code\">%1</p>").arg(*text), start) > start, qPrintable(*text));
        QCOMPARE(findStudentByCode(*db, s.school(), *text)->id, idOf(QStringLiteral("amy")));
    }


    // A daily cap on one staff member's awards: the award that passes it is refused, counted
    // from what the store holds.
    void dailyCap() {
        const QString wu = idOf(QStringLiteral("mrwu"));
        const qint64 given = db->one("SELECT COALESCE(SUM(g0 + g1 + g2 + g3 + g4), 0) FROM records WHERE awarded_by = ?1 "
                                     "AND source NOT IN ('shop', 'refund', 'reversal', 'seed', 'kiosk')",
                                     {wu}).value(0).toLongLong();
        QCOMPARE((*verb)({"set", "daily-cap-staff", QString::number(given + 5)}), 0);
        const Browser b = browserOf(QStringLiteral("mrwu"));
        const std::string page = "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
        auto award = [&](int n) {
            return b.post(page, {{"code", wu.toStdString()}, {"student", idOf(QStringLiteral("bob")).toStdString()},
                                 {"g0", std::to_string(n)}, {"g1", "0"}, {"g2", "0"}, {"g3", "0"}, {"g4", "0"}, {"title", "Reading"}});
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


    // The year's end: a dry run changes nothing; then 4A moves to 5A, and 5A, the last grade, leaves.
    void schoolYear() {
        QCOMPARE((*verb)({"year-end", "--dry-run"}), 0);
        QVERIFY2(verb->outText.contains("--map 4A=5A,5A="), qPrintable(verb->outText));
        const char* amyClass = "SELECT c.name FROM users u JOIN classes c ON c.code = u.class_code WHERE u.user_name = 'amy'";
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("4A"));
        QCOMPARE((*verb)({"year-end", "--map", "4A=5A,9Z=1A"}), 1);
        QVERIFY(verb->errText.contains("There is no class 9Z"));
        const int records = db->one("SELECT COUNT(*) FROM records").value(0).toInt();
        QCOMPARE((*verb)({"year-end", "--map", "4A=5A,5A=", "--reset-balances"}), 0);
        QCOMPARE(db->one(amyClass).value(0).toString(), QStringLiteral("5A"));
        QCOMPARE(db->one("SELECT disabled FROM users WHERE user_name = 'cat'").value(0).toInt(), 1);
        QCOMPARE(db->one("SELECT COUNT(*) FROM users WHERE identity > 2 AND (g0 <> 0 OR g1 <> 0 OR g2 <> 0 OR g3 <> 0 OR g4 <> 0)")
                     .value(0).toInt(), 0);
        QVERIFY(db->one("SELECT COUNT(*) FROM records").value(0).toInt() > records); // the balances left as records
        QVERIFY(cookieOf(QStringLiteral("cat")).isEmpty());
    }


    // What an upload may be: PNG or JPEG of at most 2 MB and bounded sides, kept as the shop's square.
    void pictures_data() {
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<QString>("refusal"); // "" when kept
        QTest::newRow("png") << pictureOf("PNG", 120, 80) << "";
        QTest::newRow("jpeg, wide") << pictureOf("JPEG", 900, 300) << "";
        QTest::newRow("gif") << pictureOf("GIF", 50, 50).append("GIF89a") << "Only PNG and JPEG";
        QTest::newRow("bmp") << pictureOf("BMP", 50, 50) << "Only PNG and JPEG";
        QTest::newRow("empty") << QByteArray() << "Choose a picture";
        QTest::newRow("png too long a side") << pictureOf("PNG", 8001, 1) << "too large";
        QByteArray big = pictureOf("PNG", 10, 10);
        big.append(QByteArray(2 * 1024 * 1024, '\0'));
        QTest::newRow("over 2 MB") << big << "larger than 2 MB";
        QTest::newRow("png header, broken body") << QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(100, 'x')) << "cannot be read";
    }
    void pictures() {
        QFETCH(QByteArray, upload);
        QFETCH(QString, refusal);
        const auto r = picture::normalise(upload);
        if (refusal.isEmpty()) {
            QVERIFY(std::holds_alternative<QByteArray>(r));
            const QImage img = QImage::fromData(std::get<QByteArray>(r), "PNG");
            QCOMPARE(img.size(), QSize(picture::kShownSide, picture::kShownSide));
        } else {
            QVERIFY(std::holds_alternative<QString>(r));
            QVERIFY2(std::get<QString>(r).contains(refusal), qPrintable(std::get<QString>(r)));
        }
    }

    void auditTrail() {
        const QList<store::AuditRow> rows = store::auditTrail(*db, 100);
        QStringList actions;
        for (const auto& r : rows) actions << r.action;
        for (const char* a : {"admin add", "reset password", "import roster", "product added", "order cancelled",
                              "order handed over", "award reversed", "disable", "card printed", "setting", "school year ended",
                              "purchase", "refund", "reversal", "reward", "kiosk"})
            QVERIFY2(actions.contains(QLatin1String(a)), a);
    }

    // A backup restored into a fresh data folder holds the same rows.
    void backupRestore() {
        if (ServerFixture::onPostgres()) {
            QCOMPARE((*verb)({"backup", "x.sqlite"}), 1);
            QVERIFY(verb->errText.contains("pg_dump"));
            return;
        }
        const QString file = QDir(s.dir.path()).filePath(QStringLiteral("backup.sqlite"));
        QCOMPARE((*verb)({"backup", file}), 0);
        QCOMPARE((*verb)({"backup", file}), 1); // never over an existing file
        QTemporaryDir fresh;
        auto other = adminverbs::processContext(s.school(), fresh.path(), {});
        QString o, e;
        QTextStream os(&o), es(&e);
        other.out = &os;
        other.err = &es;
        QCOMPARE(adminverbs::run(other, {"restore", QDir(s.dir.path()).filePath(QStringLiteral("more.csv"))}), 1);
        QCOMPARE(adminverbs::run(other, {"restore", file}), 0);
        Db restored(QDir(fresh.path()).filePath(QStringLiteral("schoolgems.sqlite")));
        for (const char* table : {"users", "records", "purchases", "order_events", "award_reversals", "card_codes", "audit",
                                  "products", "classes", "grades", "sessions"}) {
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            QCOMPARE(restored.select(sql.constData()), db->select(sql.constData()));
        }
    }
    // What was given, bought, handed over, reversed or done stays as written, whatever code
    // reaches the store: its own triggers refuse UPDATE and DELETE, and the row is unchanged.
    void keptRowsRefuseChange_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("change");
        for (const char* t : {"audit", "records", "purchases", "order_events", "award_reversals", "kiosk_scans"}) {
            QTest::newRow(QByteArray(t).append(" update").constData()) << QByteArray(t) << QByteArray("UPDATE %1 SET id = id + 1000000 WHERE id = ?1");
            QTest::newRow(QByteArray(t).append(" delete").constData()) << QByteArray(t) << QByteArray("DELETE FROM %1 WHERE id = ?1");
        }
    }
    void keptRowsRefuseChange() {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, change);
        const QByteArray first = "SELECT * FROM " + table + " ORDER BY id LIMIT 1";
        if (table == "kiosk_scans" && db->one(first.constData()).isEmpty()) { // no kiosk ran before: one scan
            db->run("INSERT INTO kiosks (school_id, teacher_id, info, minutes, alloc, created_at) "
                    "SELECT school_id, id, 'test', 5, '{1,0,0,0,0}', 0 FROM users WHERE is_admin = 1 ORDER BY id LIMIT 1");
            db->run("INSERT INTO kiosk_scans (kiosk_id, student_id, at, record_id) SELECT (SELECT MAX(id) FROM kiosks), "
                    "user_id, at, id FROM records ORDER BY id LIMIT 1");
        }
        const Row before = db->one(first.constData());
        QVERIFY2(!before.isEmpty(), "the tests before left a row to change");
        const QByteArray sql = QString::fromLatin1(change).arg(QLatin1String(table)).toLatin1();
        QString refusal;
        try {
            db->run(sql.constData(), {before.value(0)});
        } catch (const DbError& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QVERIFY2(refusal.contains(QLatin1String(table + " rows are kept as written")), qPrintable(refusal));
        QCOMPARE(db->one(first.constData()), before);
    }
};

QTEST_GUILESS_MAIN(TestServerAdmin)
#include "test_server_admin.moc"

// The console in a real browser at a phone's and a desktop's width: a school set up from a fresh
// data folder, an administrator signed in through the pages' own form, and a picture of every
// console page written to the test output (console/NAME-WIDTH.png) for a look.
#include "CdpBrowser.h"
#include "EndpointTable.h"
#include "SchoolStart.h"
#include "ServerFixture.h"
#include "http/Tls.h"
#include "store/StoreAdmin.h"

#include <QDir>
#include <QImage>
#include <QPainter>

class TestConsoleTour : public QObject {
    Q_OBJECT
    ServerFixture s;
    CdpBrowser browser;
    QString out;

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(s.server->httpsPort()); }
    bool shown(const char* id) {
        return browser.eval(QStringLiteral("document.getElementById('%1') !== null").arg(QLatin1String(id))).toBool();
    }

  private slots:
    void initTestCase() {
        s.demo = false;
        SG_START_SERVER(s);
        Db db(s.database());
        QVERIFY(startSchool(
            db, s.school(),
            "amy,Amy Lam,林美美,student,Primary 4,4A,1,2,amypassword1\nbob,Bob Ho,何寶寶,student,Primary 4,4A,2,1,\n"
            "cara,Cara Lee,李嘉嘉,student,Primary 4,4A,3,2,\ndan,Dan Ng,吳迪迪,student,Primary 5,5A,1,1,\n"
            "mrwu,Wu Man,胡老師,staff,,,,1,teacherpass1\n"));
        store::Product p;
        p.type = QStringLiteral("Stationery");
        p.typeTc = QStringLiteral("文具");
        p.name = QStringLiteral("Pencil case");
        p.price = 3;
        p.stock = 5;
        store::saveProduct(db, s.school(), p, QStringLiteral("test"));
        store::Mission m;
        m.tag = QStringLiteral("責任");
        m.name = QStringLiteral("Tidy the library");
        m.info = QStringLiteral("Shelve ten books");
        m.openDate = QStringLiteral("2020-01-01");
        m.closeDate = QStringLiteral("2099-12-31");
        m.levels = {{QStringLiteral("Ten books"), Gems{2, 0, 0, 0, 1}}};
        QVERIFY(std::holds_alternative<qint64>(store::saveMission(db, s.school(), m, QStringLiteral("test"))));
        const QString amy = userIdOf(db, QStringLiteral("amy"));
        const QString wu = userIdOf(db, QStringLiteral("mrwu"));
        {
            Db::Transaction tx(db);
            awardGems(db, amy, Gems{3, 1, 0, 2, 0}, QStringLiteral("Helping in class"), {}, QStringLiteral("reward"),
                      {}, {}, wu);
            tx.commit();
        }
        const auto [login, cookie] = s.login(QStringLiteral("amy"), QStringLiteral("amypassword1"));
        QVERIFY(login["success"].asBool());
        const qint64 pid = db.one("SELECT id FROM products").value(0).toLongLong();
        QVERIFY(s.callAs(endpointPath(Endpoint::BuyItem),
                         s.form({{"user_id", amy}, {"product_id", QString::number(pid)}, {"gem_num", "{3,0,0,0,0}"}}),
                         cookie)["success"]
                    .asBool());

        out = QDir(qEnvironmentVariable("SG_TEST_OUTPUT", QDir::tempPath())).filePath(QStringLiteral("console"));
        QVERIFY(QDir().mkpath(out));
        const QString spki = spkiHash(QDir(s.dir.path()).filePath(QStringLiteral("server.pem")));
        const auto err = browser.start(spki);
        QVERIFY2(!err, err ? qPrintable(*err) : "");
        // Signed in through the sign-in form the console's pages show without a session.
        QVERIFY(browser.navigate(base() + QStringLiteral("/admin/")));
        QVERIFY(shown("signin-form"));
        QVERIFY(
            browser.evalAndWaitForLoad(QStringLiteral("document.getElementById('user_name').value='head'; "
                                                      "document.getElementById('user_password').value='headpassword';"
                                                      "document.getElementById('signin').click(); true")));
        QVERIFY(shown("console-links"));
    }

    void pages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expect"); // an element every good rendering has
        QTest::newRow("home") << "/admin/"
                              << "console-links";
        QTest::newRow("roster") << "/admin/roster"
                                << "import";
        QTest::newRow("missions") << "/admin/missions"
                                  << "missions";
        QTest::newRow("products") << "/admin/products"
                                  << "products";
        QTest::newRow("orders") << "/admin/orders?class=4A"
                                << "orders";
        QTest::newRow("picklist") << "/admin/picklist?class=4A"
                                  << "picklist";
        QTest::newRow("awards") << "/admin/awards"
                                << "awards";
        QTest::newRow("cards") << "/admin/cards"
                               << "cards";
        QTest::newRow("reports") << "/admin/reports?by=class"
                                 << "chart";
        QTest::newRow("settings") << "/admin/settings"
                                  << "settings";
        QTest::newRow("audit") << "/admin/audit"
                               << "audit";
        QTest::newRow("year") << "/admin/year"
                              << "year";
        QTest::newRow("privacy") << "/admin/privacy"
                                 << "purge";
        QTest::newRow("privacy notice") << "/privacy"
                                        << "privacy-en";
        QTest::newRow("accounts") << "/admin/people"
                                  << "accounts";
        QTest::newRow("confirm") << "/admin/account?login=bob&do=disable"
                                 << "confirm";
        QTest::newRow("school") << "/admin/school"
                                << "school";
        QTest::newRow("order-history") << "/admin/order-history"
                                       << "order-history-empty";
        QTest::newRow("audit-filtered") << "/admin/audit?about=amy"
                                        << "audit";
    }
    void pages() {
        QFETCH(QString, path);
        QFETCH(QString, expect);
        QVERIFY(browser.navigate(base() + path));
        QVERIFY2(shown(qPrintable(expect)), qPrintable(path));
        // Nothing wider than the screen but the tables, which scroll inside their frame.
        for (int width : {390, 1280}) {
            QVERIFY(browser.screenshot(
                QDir(out).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(QTest::currentDataTag())).arg(width)),
                width));
            QVERIFY2(browser.eval(QStringLiteral("document.documentElement.scrollWidth <= window.innerWidth")).toBool(),
                     qPrintable(path));
        }
    }

    void cardSheet() {
        QVERIFY(browser.navigate(base() + QStringLiteral("/admin/cards")));
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral("document.getElementById('cards-go').click(); true")));
        QVERIFY(shown("card-sheet"));
        QCOMPARE(browser.eval(QStringLiteral("document.querySelectorAll('.student-card').length")).toInt(), 3);
        for (int width : {390, 1280})
            QVERIFY(browser.screenshot(QDir(out).filePath(QStringLiteral("card-sheet-%1.png").arg(width)), width));
    }

    // One picture of them all: each page at the phone's width, the tops of the desktop's beneath.
    void contactSheet() {
        const QStringList names = QDir(out).entryList({QStringLiteral("*-390.png")}, QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 12);
        constexpr int kW = 240, kH = 420, kCols = 6;
        const int rows = int((names.size() + kCols - 1) / kCols);
        QImage sheet(kCols * (kW + 8) + 8, rows * (kH * 2 + 16) + 8, QImage::Format_RGB32);
        sheet.fill(QColor(0xE7, 0xE0, 0xD3));
        QPainter p(&sheet);
        for (int i = 0; i < names.size(); ++i) {
            const int x = 8 + (i % kCols) * (kW + 8), y = 8 + (i / kCols) * (kH * 2 + 16);
            const QImage phone(QDir(out).filePath(names[i]));
            const QImage desk(
                QDir(out).filePath(QString(names[i]).replace(QLatin1String("-390"), QLatin1String("-1280"))));
            QVERIFY(!phone.isNull() && !desk.isNull());
            // The top of each, as much as fits the tile; nothing drawn past its end.
            auto top = [](const QImage& img) {
                return img.copy(0, 0, img.width(), std::min(img.height(), img.width() * kH / kW))
                    .scaledToWidth(kW, Qt::SmoothTransformation);
            };
            p.drawImage(QPoint(x, y), top(phone));
            p.drawImage(QPoint(x, y + kH + 8), top(desk));
        }
        p.end();
        QVERIFY(sheet.save(QDir(out).filePath(QStringLiteral("contact-sheet.png"))));
    }
};

QTEST_GUILESS_MAIN(TestConsoleTour)
#include "test_console_tour.moc"

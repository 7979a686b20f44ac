// The staff pages in a real browser: award from the page, then the student's counts have changed.
#include "CdpBrowser.h"
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "http/Tls.h"
#include "web/Png.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrlQuery>

class TestServerWeb : public QObject {
    Q_OBJECT
    ServerFixture s;
    CdpBrowser browser;

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(s.server->httpsPort()); }
    QString rewardPage() const {
        return base() + QStringLiteral("/Reward/Admin_Reward_%1.html").arg(Deployment::current().app_code);
    }
    QString taskId(const QString& name) {
        const JsonNode list = s.call(endpointPath(Endpoint::Tasks),
                                     s.form({{"user_id", "20002"}, {"mission_tag", "All"}}))["result"]["task"];
        for (int i = 0; i < list.count(); ++i)
            if (list[i]["name"].asText() == name) return list[i]["task_id"].asText();
        return {};
    }
    static QString q(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }
    bool signInFormShown() {
        return browser.eval(QStringLiteral("document.getElementById('signin-form') !== null")).toBool();
    }
    // Opens the page, signing in as `account` first when the page asks for it.
    bool open(const QString& url, const QString& account) {
        if (!browser.navigate(url)) return false;
        if (!signInFormShown()) return true;
        return browser.evalAndWaitForLoad(QStringLiteral("document.getElementById('user_name').value='%1';"
                                                         "document.getElementById('user_password').value='gems-demo';"
                                                         "document.getElementById('signin').click(); true")
                                              .arg(account));
    }

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        const QString spki = spkiHash(QDir(s.dir.path()).filePath(QStringLiteral("server.pem")));
        QVERIFY(!spki.isEmpty());
        const auto err = browser.start(spki);
        QVERIFY2(!err, err ? qPrintable(*err) : "");
    }

    // First, while the browser holds no session.
    void withoutASessionThePageAsksToSignIn_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("reward") << "REWARD?code=20002&id=30005";
        QTest::newRow("mission") << "/Mission/index_en.php?sid=SCHOOL&tid=1&uid=20002&level=0";
        QTest::newRow("plan") << "/Plan/index.php?id=SCHOOL";
    }
    void withoutASessionThePageAsksToSignIn() {
        QFETCH(QString, path);
        path.replace(QLatin1String("REWARD"), rewardPage()).replace(QLatin1String("SCHOOL"), s.school());
        QVERIFY(browser.navigate(path.startsWith(QLatin1Char('/')) ? base() + path : path));
        QVERIFY(signInFormShown());
        QCOMPARE(browser.eval(QStringLiteral("document.getElementById('award-form') === null")).toBool(), true);
        QCOMPARE(browser.eval(QStringLiteral("document.querySelector('#signin-form input[name=csrf]').value.length"))
                     .toInt(),
                 64);
    }

    void wrongPasswordKeepsTheForm() {
        QVERIFY(browser.navigate(rewardPage() + QStringLiteral("?code=20002")));
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral("document.getElementById('user_name').value='teacher02'; "
                                                          "document.getElementById('user_password').value='nope';"
                                                          "document.getElementById('signin').click(); true")));
        QVERIFY(signInFormShown());
        QCOMPARE(browser.eval(QStringLiteral("document.getElementById('error').textContent")).toString(),
                 QStringLiteral("Incorrect account or password"));
    }

    void formWithoutItsTokenIsRefused() {
        const QList<int> before = s.gems(QStringLiteral("30009"));
        QVERIFY(open(rewardPage() + QStringLiteral("?code=20002&id=30009"), QStringLiteral("teacher02")));
        QVERIFY(!signInFormShown());
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral(
            "document.querySelector('#award-form input[name=csrf]').remove(); document.getElementById('g0').value='9';"
            "document.getElementById('award').click(); true")));
        QVERIFY(browser.eval(QStringLiteral("document.getElementById('error').textContent"))
                    .toString()
                    .contains(QLatin1String("expired")));
        QCOMPARE(s.gems(QStringLiteral("30009")), before);
    }

    void rewardScannedStudent() {
        const QList<int> before = s.gems(QStringLiteral("30005"));
        QVERIFY(open(rewardPage() + QStringLiteral("?code=20002&id=30005"), QStringLiteral("teacher02")));
        QVERIFY(browser.eval(QStringLiteral("document.getElementById('who').textContent"))
                    .toString()
                    .contains(QLatin1String("4A")));
        QVERIFY(browser.evalAndWaitForLoad(
            QStringLiteral("document.getElementById('g0').value='3'; document.getElementById('g2').value='1';"
                           "document.getElementById('award').click(); true")));
        QVERIFY(browser.eval(QStringLiteral("document.getElementById('result').textContent"))
                    .toString()
                    .contains(QLatin1String("Responsibility")));
        const QList<int> after = s.gems(QStringLiteral("30005"));
        QCOMPARE(after, (QList<int>{before[0] + 3, before[1], before[2] + 1, before[3], before[4]}));
    }

    void rewardTickedStudents() {
        const QList<int> a = s.gems(QStringLiteral("30006")), b = s.gems(QStringLiteral("30007"));
        QVERIFY(open(rewardPage() + QStringLiteral("?code=20003"), QStringLiteral("teacher03")));
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral(
            "document.getElementById('s30006').checked=true; document.getElementById('s30007').checked=true;"
            "document.getElementById('g4').value='2'; document.getElementById('award').click(); true")));
        QCOMPARE(s.gems(QStringLiteral("30006"))[4], a[4] + 2);
        QCOMPARE(s.gems(QStringLiteral("30007"))[4], b[4] + 2);
        QCOMPARE(s.gems(QStringLiteral("30007"))[0], b[0]);
        // A school this small is listed whole; the page's class filter lists one class.
        QVERIFY(open(rewardPage() + QStringLiteral("?code=20003"), QStringLiteral("teacher03")));
        const QString boxes = QStringLiteral("document.querySelectorAll('#award-form input[type=checkbox]').length");
        QCOMPARE(browser.eval(boxes).toInt(), 60);
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral(
            "document.getElementById('class').value='4B'; document.getElementById('show-class').click(); true")));
        QCOMPARE(browser.eval(boxes).toInt(), 10);
        QCOMPARE(browser
                     .eval(QStringLiteral("[...document.querySelectorAll('fieldset.students legend')].map(l => "
                                          "l.textContent).join()"))
                     .toString(),
                 QStringLiteral("4B"));
    }

    void missionLevelToOneStudent() {
        const QString tid = taskId(QStringLiteral("Tidy desk")); // fixed reward: one Responsibility gem
        QVERIFY(!tid.isEmpty());
        const QList<int> before = s.gems(QStringLiteral("30040"));
        QVERIFY(
            open(base() + QStringLiteral("/Mission/index_en.php?sid=%1&tid=%2&uid=20002&level=0").arg(s.school(), tid),
                 QStringLiteral("teacher02")));
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral(
            "document.getElementById('student').value='30040'; document.getElementById('award').click(); true")));
        QCOMPARE(s.gems(QStringLiteral("30040"))[0], before[0] + 1);
    }

    void missionToSeveralStudents() {
        const QString tid = taskId(QStringLiteral("Fruit day")); // one Health gem each
        const QList<int> a = s.gems(QStringLiteral("30041")), b = s.gems(QStringLiteral("30042"));
        QVERIFY(
            open(base() + QStringLiteral("/Mission/index_multi_en.php?sid=%1&tid=%2&uid=20004").arg(s.school(), tid),
                 QStringLiteral("teacher04")));
        QVERIFY(browser.evalAndWaitForLoad(QStringLiteral(
            "document.getElementById('s30041').checked=true; document.getElementById('s30042').checked=true;"
            "document.getElementById('award').click(); true")));
        QCOMPARE(s.gems(QStringLiteral("30041"))[4], a[4] + 1);
        QCOMPARE(s.gems(QStringLiteral("30042"))[4], b[4] + 1);
    }

    void onlyStaffGetAForm_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("student as staff") << "REWARD?code=30001&id=30002";
        QTest::newRow("unknown staff") << "REWARD?code=29999";
        QTest::newRow("mission, student uid") << "/Mission/index_en.php?sid=SCHOOL&tid=1&uid=30001&level=0";
        QTest::newRow("mission, other school") << "/Mission/index_multi_en.php?sid=x&tid=1&uid=20002";
    }
    void onlyStaffGetAForm() {
        QFETCH(QString, path);
        path.replace(QLatin1String("REWARD"), rewardPage()).replace(QLatin1String("SCHOOL"), s.school());
        QVERIFY(open(path.startsWith(QLatin1Char('/')) ? base() + path : path, QStringLiteral("teacher02")));
        QCOMPARE(browser.eval(QStringLiteral("document.getElementById('award-form') === null")).toBool(), true);
        QVERIFY(!browser.eval(QStringLiteral("document.getElementById('error').textContent")).toString().isEmpty());
    }

    void postFromAStudentAwardsNothing() {
        const QList<int> before = s.gems(QStringLiteral("30002"));
        httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        const std::string path = QUrl(rewardPage()).path().toStdString();
        auto r = c.Post(path.c_str(), "code=30001&student=30002&g0=50&title=x", "application/x-www-form-urlencoded");
        QVERIFY(r);
        QCOMPARE(r->status, 403);
        QCOMPARE(s.gems(QStringLiteral("30002")), before);
    }

    void addressValuesAreEscaped() {
        const QString evil = QStringLiteral("<img src=x id=injected>\"'&");
        QVERIFY(open(rewardPage() + QStringLiteral("?code=20002&id=") + q(evil), QStringLiteral("teacher02")));
        QCOMPARE(browser.eval(QStringLiteral("document.getElementById('injected') === null")).toBool(), true);
        QVERIFY(browser.eval(QStringLiteral("document.getElementById('error').textContent")).toString().endsWith(evil));
        QVERIFY(browser.navigate(base() + QStringLiteral("/Plan/index.php?id=") +
                                 q(QStringLiteral("<b id=injected>x</b>"))));
        QCOMPARE(browser.eval(QStringLiteral("document.getElementById('injected') === null")).toBool(), true);
    }

    void schoolPlan() {
        QVERIFY(open(base() + QStringLiteral("/Plan/index.php?id=") + s.school(), QStringLiteral("student01")));
        QCOMPARE(browser.eval(QStringLiteral("document.querySelectorAll('#plan tr').length")).toInt(), 9);
    }

    void productPictures() {
        const JsonNode list =
            s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", "30001"}, {"type", ""}}))["result"]["product"];
        QVERIFY(list.count() > 0);
        const QString path = list[0]["product_path"].asText();
        QVERIFY(browser.navigate(base() + QLatin1Char('/') + path));
        QCOMPARE(browser.eval(QStringLiteral("document.images.length && document.images[0].naturalWidth")).toInt(),
                 240);
    }

    // Each demo product, the ones already bought included, has its own drawn picture.
    void everyDemoProductHasItsOwnPicture() {
        const JsonNode list =
            s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", "30001"}, {"type", ""}}))["result"]["product"];
        QCOMPARE(list.count(), 20);
        httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        const QByteArray other = productPicture(QStringLiteral("images/products/none.png"));
        QSet<QByteArray> seen;
        for (int i = 0; i < list.count(); ++i) {
            const QString path = list[i]["product_path"].asText();
            QVERIFY2(QFile::exists(QStringLiteral(":/web/products/%1.svg").arg(QFileInfo(path).completeBaseName())),
                     qPrintable(path));
            auto r = c.Get(("/" + path).toStdString());
            QVERIFY(r && r->status == 200);
            const QByteArray png = QByteArray::fromStdString(r->body);
            QVERIFY2(png.startsWith("\x89PNG") && png != other, qPrintable(path));
            seen.insert(png);
        }
        QCOMPARE(seen.size(), 20);
    }
};

QTEST_GUILESS_MAIN(TestServerWeb)
#include "test_server_web.moc"

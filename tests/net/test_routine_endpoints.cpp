// Where the app sends each endpoint: addresses follow the scheme, the overlay its default, page
// queries are escaped. The rows themselves are checked against the wire in test_protocol_table.

#include "DeploymentSettings.h"
#include "Endpoints.h"

#include <QtTest>

class TestEndpoints : public QObject {
    Q_OBJECT

    static DeploymentSettings settings() {
        DeploymentSettings d = Deployment::compiledIn();
        d.server_base_plain = "http://school.test:81/";
        d.server_base_secured = "https://school.test:444";
        d.web_base = "https://web.test";
        d.relay_endpoint = "http://relay.test/catsend/cat.php";
        return d;
    }

  private slots:
    void initTestCase() { Deployment::install(settings()); }

    void urls_data() {
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<QString>("url");
        QTest::newRow("login, plain") << int(Endpoint::Login) << "http://school.test:81/api/login";
        QTest::newRow("gems, secured") << int(Endpoint::UserGems) << "https://school.test:444/api/userProfile/UserGems";
        QTest::newRow("grades, secured GET")
            << int(Endpoint::SchoolGrades) << "https://school.test:444/api/school/schoolGrades";
        QTest::newRow("gem ranking, secured")
            << int(Endpoint::GemRanking) << "https://school.test:444/api/rankings/gemRankingAllStudents";
        QTest::newRow("total ranking, plain")
            << int(Endpoint::TotalRanking) << "http://school.test:81/api/rankings/getTotalRankAllStudents";
        QTest::newRow("relay, whole setting") << int(Endpoint::Relay) << "http://relay.test/catsend/cat.php";
    }
    void urls() {
        QFETCH(int, endpoint);
        QFETCH(QString, url);
        QCOMPARE(endpointUrl(Endpoint(endpoint)).toString(), url);
    }

    void kinds_data() {
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("version") << int(Endpoint::Version) << int(BodyKind::Sealed) << int(AnswerKind::Plain) << false;
        QTest::newRow("planning") << int(Endpoint::GetPlanning) << int(BodyKind::Sealed) << int(AnswerKind::Plain)
                                  << true;
        QTest::newRow("grades") << int(Endpoint::SchoolGrades) << int(BodyKind::None) << int(AnswerKind::Plain) << true;
        QTest::newRow("class list") << int(Endpoint::SchoolClassList) << int(BodyKind::Open) << int(AnswerKind::Plain)
                                    << false;
        QTest::newRow("kiosk scan") << int(Endpoint::ScanKiosk) << int(BodyKind::Sealed) << int(AnswerKind::Sealed)
                                    << false;
        QTest::newRow("buy") << int(Endpoint::BuyItem) << int(BodyKind::Sealed) << int(AnswerKind::Sealed) << true;
    }
    void kinds() {
        QFETCH(int, endpoint);
        QFETCH(int, body);
        QFETCH(int, answer);
        QFETCH(bool, overlay);
        const EndpointInfo& e = endpointInfo(Endpoint(endpoint));
        QCOMPARE(int(e.body), body);
        QCOMPARE(int(e.answer), answer);
        QCOMPARE(endpointOverlay(Endpoint(endpoint)), overlay);
    }

    void pageQueriesAreEscaped() {
        const QUrl u = webPageUrl("/Reward/Admin_Reward_GEMSDEM.html", {{"code", "17"}, {"id", "a+b&c=d 中#"}});
        QCOMPARE(
            u.toEncoded(),
            QByteArray("https://web.test/Reward/Admin_Reward_GEMSDEM.html?code=17&id=a%2Bb%26c%3Dd%20%E4%B8%AD%23"));
        QCOMPARE(webPageUrl("/Plan/index.php", {{"id", "abc"}}).toString(),
                 QStringLiteral("https://web.test/Plan/index.php?id=abc"));
        QCOMPARE(webUrl("/upload/p 1.png").toEncoded(), QByteArray("https://web.test/upload/p%201.png"));
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "test_routine_endpoints.moc"

// The whole system on one machine: the real screens, from the splash on, against the reference
// server with its demo school. A student sees the server's gem counts, and lower ones after a
// purchase; staff see the school's gem kinds; the profile shows the server's names.

#include "EndpointTable.h"
#include "test_demo_env.h"

#include "Texts.h"

#include "../server/ServerFixture.h"

#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
UiElement activeCanvas(TestShell& t) {
    return t.find(user_info::Aspect_ratio == QLatin1String("16:9") ? QStringLiteral("Canvas_9_16")
                                                                   : QStringLiteral("Canvas_3_4"));
}

QStringList shownTexts(TestShell& t, const QString& child) {
    QStringList out;
    const UiElement canvas = activeCanvas(t);
    for (int i = 1; i <= 5; ++i)
        out.append(canvas.find(QStringLiteral("Gem_%1/%2").arg(i).arg(child)).text());
    return out;
}

} // namespace

class TestDemoSchool : public QObject {
    Q_OBJECT
    DemoSchool demo;
    ServerFixture& server = demo.server;

  private slots:
    void initTestCase() { QVERIFY(demo.start()); }

    void studentSeesCountsAndPurchaseLowersThem() {
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("student01"), QStringLiteral("RA3_Main")));
        const QString me = user_info::user_id;
        const QList<int> before = server.gems(me);
        QCOMPARE(before.size(), 5);
        QTRY_COMPARE(shownTexts(t, QStringLiteral("Gem_Count")), asTexts(before));
        QCOMPARE(shownTexts(t, QStringLiteral("Gem_Name")), (QStringList{"R", "E", "A", "C", "H"}));
        t.savePng(QStringLiteral("demo_student_home"));

        // Buy the cheapest product on sale with gems of the first kinds held.
        const JsonNode list =
            server.call(endpointPath(Endpoint::Shop), server.form({{"user_id", me}, {"type", "coupon"}}));
        QString product;
        int price = 0;
        for (int i = 0; i < list["result"]["product"].count(); ++i) {
            const JsonNode p = list["result"]["product"][i];
            const int cost = p["gem_price"][0].asInt();
            if (p["status"].asText() == QLatin1String("available") && p["stock"].asInt() > 0 && cost > 0 &&
                (product.isEmpty() || cost < price)) {
                product = p["product_id"].asText();
                price = cost;
            }
        }
        QVERIFY2(!product.isEmpty(), "the demo shop has something on sale");
        QList<int> alloc(5, 0);
        int left = price;
        for (int i = 0; i < 5; ++i) {
            alloc[i] = std::min(before[i], left);
            left -= alloc[i];
        }
        QCOMPARE(left, 0);
        QStringList parts;
        for (int n : alloc)
            parts.append(QString::number(n));
        const JsonNode bought =
            server.call(endpointPath(Endpoint::BuyItem),
                        server.form({{"user_id", me},
                                     {"product_id", product},
                                     {"type", "coupon"},
                                     {"gem_num", QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')}}));
        QCOMPARE(bought["success"].asBool(), true);

        // Back home: the screen asks again and shows the lower counts.
        QVERIFY(t.open(QStringLiteral("RA10_Info")));
        QVERIFY(t.open(QStringLiteral("RA3_Main")));
        QList<int> expected = before;
        for (int i = 0; i < 5; ++i)
            expected[i] -= alloc[i];
        QTRY_COMPARE(shownTexts(t, QStringLiteral("Gem_Count")), asTexts(expected));
        QCOMPARE(server.gems(me), expected);
    }

    void profileShowsServerNames() {
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("student02"), QStringLiteral("RA3_Main")));
        const QString loginName = user_info::name_tc;
        QVERIFY(!loginName.isEmpty());
        QVERIFY(t.open(QStringLiteral("RA10_Info")));
        QTRY_COMPARE(t.find(QStringLiteral("ZH_Text")).text(), loginName);
        QTRY_VERIFY(!t.find(QStringLiteral("Gem_info_st_0")).isNull());
        t.savePng(QStringLiteral("demo_student_profile"));
    }

    void staffSeesSchoolGems() {
        TestShell t;
        QVERIFY(logInToDemo(t, QStringLiteral("teacher01"), QStringLiteral("RAA1_Main")));
        QVERIFY(!user_info::isStudent());
        QTRY_COMPARE(shownTexts(t, QStringLiteral("Gem_Name")), (QStringList{"R", "E", "A", "C", "H"}));
        QCOMPARE(user_info::gem_num, (std::array<QString, 5>{"0", "0", "0", "0", "0"}));
        QVERIFY(!user_info::gem_info[0].isEmpty() && user_info::gem_info[0] != QLatin1String("gem_info_1"));
        QVERIFY(activeCanvas(t).find(QStringLiteral("Name_Text")).text().startsWith(user_info::name_en));
        t.savePng(QStringLiteral("demo_staff_home"));
    }
};

QTEST_MAIN(TestDemoSchool)
#include "test_demo_school.moc"

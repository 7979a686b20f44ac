// Reward records come in pages; every page of a query together holds each record once.
#include "EndpointTable.h"
#include "ServerFixture.h"

#include <QDate>

class TestServerRecords : public QObject {
    Q_OBJECT
    ServerFixture s;

    JsonNode page(const QString& user, const QString& from, const QString& to, int n) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_id"), user);
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QStringLiteral("start_time"), from);
        f.AddField(QStringLiteral("end_time"), to);
        f.AddField(QStringLiteral("page"), n);
        return s.call(endpointPath(Endpoint::RewardPerPage), f, false, false);
    }

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

    void pagesCoverTheQuery() {
        const QString from = QDate::currentDate().addYears(-1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        const QString to = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 24:00:00");
        const JsonNode first = page(QStringLiteral("30001"), from, to, 0);
        QCOMPARE(first["success"].asBool(), true);
        const int pages = first["total_page"].asInt();
        QVERIFY2(pages >= 3, "the demo student's records fill several pages");
        QStringList seen;
        QString last = QStringLiteral("9999");
        int total = 0;
        for (int p = 0; p < pages; ++p) {
            const JsonNode a = p == 0 ? first : page(QStringLiteral("30001"), from, to, p);
            QCOMPARE(a["success"].asBool(), true);
            QCOMPARE(a["total_page"].asInt(), pages);
            const JsonNode list = a["result"];
            QVERIFY(list.count() >= 1 && list.count() <= 10);
            if (p < pages - 1) QCOMPARE(list.count(), 10);
            for (int i = 0; i < list.count(); ++i) {
                const QString at = list[i]["datetime"].asText();
                QVERIFY(at <= last); // newest first, across pages too
                last = at;
                QCOMPARE(list[i]["gem_num"].count(), 5);
                QCOMPARE(list[i]["gem_name"][0].asText(), QStringLiteral("責任"));
                seen.append(at + list[i]["title_en"].asText());
            }
            total += list.count();
        }
        QCOMPARE(page(QStringLiteral("30001"), from, to, pages)["reason"].asText(),
                 QStringLiteral("No Data Available"));
        // The sum of the records equals the balance.
        QList<int> sum(5, 0);
        for (int p = 0; p < pages; ++p) {
            const JsonNode list = page(QStringLiteral("30001"), from, to, p)["result"];
            for (int i = 0; i < list.count(); ++i)
                for (int k = 0; k < 5; ++k)
                    sum[k] += list[i]["gem_num"][k].asInt();
        }
        QCOMPARE(sum, s.gems(QStringLiteral("30001")));
        QVERIFY(total > 20);
    }

    void rangeLimits_data() {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("some");
        QTest::newRow("today only in the future") << -10 << false;
        QTest::newRow("a year") << 365 << true;
    }
    void rangeLimits() {
        QFETCH(int, daysBack);
        QFETCH(bool, some);
        const QDate start = QDate::currentDate().addDays(-std::abs(daysBack));
        const QDate end = daysBack < 0 ? QDate::currentDate().addDays(-daysBack) : QDate::currentDate();
        const QString from = (daysBack < 0 ? QDate::currentDate().addDays(1) : start).toString(Qt::ISODate) +
                             QStringLiteral(" 00:00:00");
        const JsonNode a =
            page(QStringLiteral("30002"), from, end.toString(Qt::ISODate) + QStringLiteral(" 24:00:00"), 0);
        QCOMPARE(a["success"].asBool(), some);
        if (!some) QCOMPARE(a["reason"].asText(), QStringLiteral("No Data Available"));
    }
};

QTEST_GUILESS_MAIN(TestServerRecords)
#include "test_server_records.moc"

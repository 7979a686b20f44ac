// Rankings of the demo school: order by gem kind and overall, places shared by equal counts,
// grade and class filters, the asker's own place, and leaders that differ between rankings.
#include "EndpointTable.h"
#include "ServerFixture.h"

#include <QMap>

namespace {
const QStringList kKinds{"責任", "禮儀", "學業", "活動", "健康"};

struct Entry {
    QString name, cls;
    int place = 0, count = 0;
};
} // namespace

class TestServerRankings : public QObject {
    Q_OBJECT
    ServerFixture s;
    QMap<QString, QList<int>> counts_; // every student's five counts, from the gem endpoint
    QMap<QString, QString> classOf_;

    JsonNode gemRanking(const QString& user, int kind, const QString& grade, const QString& cls) {
        return s.call(endpointPath(Endpoint::GemRanking),
                      s.form({{"user_id", user}, {"gem_type", kKinds[kind]}, {"grade", grade}, {"class", cls}}), true);
    }
    JsonNode totalRanking(const QString& user, const QString& grade, const QString& cls, int count) {
        CatForm f = s.form({{"user_id", user}, {"grade", grade}, {"class", cls}});
        f.AddField(QStringLiteral("count"), count);
        return s.call(endpointPath(Endpoint::TotalRanking), f);
    }
    static QList<Entry> entries(const JsonNode& a) {
        QList<Entry> out;
        const JsonNode list = a["result"]["student"];
        for (int i = 0; i < list.count(); ++i)
            out.append({list[i]["name_en"].asText(), list[i]["class"].asText(), list[i]["ranking"].asInt(),
                        list[i]["gem_num"].asInt()});
        return out;
    }
    // What the counts of the gem endpoint say the ranking must hold, in order.
    QList<int> expectedCounts(int kind, const QString& gradePrefix, const QString& cls) const {
        QList<int> out;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) {
            const QString c = classOf_.value(it.key());
            if ((!cls.isEmpty() && c != cls) || (!gradePrefix.isEmpty() && !c.startsWith(gradePrefix))) continue;
            int n = 0;
            if (kind >= 0)
                n = it.value()[kind];
            else
                for (int g : it.value())
                    n += g;
            out.append(n);
        }
        std::sort(out.begin(), out.end(), std::greater<int>());
        return out;
    }

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        for (int i = 0; i < 60; ++i) {
            const QString id = QString::number(30001 + i);
            counts_.insert(id, s.gems(id));
            QCOMPARE(counts_[id].size(), 5);
        }
        // Classes as the ranking itself reports them, keyed by the account's place in the list.
        const JsonNode all = totalRanking(QStringLiteral("20001"), QString(), QString(), 500);
        const JsonNode list = all["result"]["student"];
        QCOMPARE(list.count(), 60);
        for (int i = 0; i < 60; ++i) {
            const QString id = QString::number(30001 + i);
            const JsonNode me = totalRanking(id, QString(), QString(), 1)["result"]["user"];
            classOf_.insert(id, me["class"].asText());
        }
    }

    void orderedWithSharedPlaces_data() {
        QTest::addColumn<int>("kind"); // -1: overall
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("gradePrefix");
        for (int k = 0; k < 5; ++k)
            QTest::addRow("%s, school", qPrintable(kKinds[k])) << k << ""
                                                               << ""
                                                               << "";
        QTest::newRow("禮儀, class 4A") << 1 << "g4"
                                        << "4A"
                                        << "";
        QTest::newRow("學業, grade 5") << 2 << "g5"
                                       << ""
                                       << "5";
        QTest::newRow("overall, school") << -1 << ""
                                         << ""
                                         << "";
        QTest::newRow("overall, grade 6") << -1 << "g6"
                                          << ""
                                          << "6";
        QTest::newRow("overall, class 5B") << -1 << ""
                                           << "5B"
                                           << "";
    }
    void orderedWithSharedPlaces() {
        QFETCH(int, kind);
        QFETCH(QString, grade);
        QFETCH(QString, cls);
        QFETCH(QString, gradePrefix);
        const JsonNode a = kind >= 0 ? gemRanking(QStringLiteral("30002"), kind, grade, cls)
                                     : totalRanking(QStringLiteral("30002"), grade, cls, 500);
        QCOMPARE(a["success"].asBool(), true);
        const QList<Entry> list = entries(a);
        QList<int> got;
        for (const Entry& e : list)
            got.append(e.count);
        QCOMPARE(got, expectedCounts(kind, gradePrefix, cls));
        for (int i = 0; i < list.size(); ++i) {
            // A place is one more than the number of students with a higher count.
            int higher = 0;
            for (const Entry& o : list)
                higher += o.count > list[i].count ? 1 : 0;
            QCOMPARE(list[i].place, higher + 1);
            if (!cls.isEmpty()) QCOMPARE(list[i].cls, cls);
            if (!gradePrefix.isEmpty()) QVERIFY(list[i].cls.startsWith(gradePrefix));
        }
    }

    void askersPlaceMatchesTheList_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("kind");
        QTest::newRow("student01, responsibility") << "30001" << 0;
        QTest::newRow("student09, etiquette") << "30009" << 1;
        QTest::newRow("student40, overall") << "30040" << -1;
    }
    void askersPlaceMatchesTheList() {
        QFETCH(QString, user);
        QFETCH(int, kind);
        const JsonNode a =
            kind >= 0 ? gemRanking(user, kind, QString(), QString()) : totalRanking(user, QString(), QString(), 500);
        const JsonNode me = a["result"]["user"];
        QVERIFY(!me.isMissing());
        const int mine = kind >= 0                              ? counts_[user][kind]
                         : expectedCounts(-1, {}, {}).isEmpty() ? 0
                                                                : [&] {
                                                                      int n = 0;
                                                                      for (int g : counts_[user])
                                                                          n += g;
                                                                      return n;
                                                                  }();
        QCOMPARE(me["gem_num"].asInt(), mine);
        int higher = 0;
        for (int c : expectedCounts(kind, {}, {}))
            higher += c > mine ? 1 : 0;
        QCOMPARE(me["ranking"].asInt(), higher + 1);
    }

    void demoHasDifferentLeadersAndATie() {
        QStringList leaders;
        for (int k = 0; k < 5; ++k)
            leaders.append(entries(gemRanking(QStringLiteral("30001"), k, {}, {})).first().name);
        leaders.append(entries(totalRanking(QStringLiteral("30001"), {}, {}, 50)).first().name);
        QCOMPARE(QSet<QString>(leaders.begin(), leaders.end()).size(), 6);
        bool shared = false;
        const QList<Entry> etiquette = entries(gemRanking(QStringLiteral("30001"), 1, {}, {}));
        for (int i = 1; i < etiquette.size(); ++i)
            shared |= etiquette[i].place == etiquette[i - 1].place;
        QVERIFY2(shared, "two students share a place in etiquette");
    }

    void overallCountLimitsTheListNotTheAsker() {
        // The lowest-placed student still learns his or her place beyond the first five.
        const QList<int> all = expectedCounts(-1, {}, {});
        QString last;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) {
            int n = 0;
            for (int g : it.value())
                n += g;
            if (n == all.last()) last = it.key();
        }
        const JsonNode a = totalRanking(last, {}, {}, 5);
        QCOMPARE(a["result"]["student"].count(), 5);
        QVERIFY(a["result"]["user"]["ranking"].asInt() > 5);
    }

    void whoHoldsNoPlace_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cls");
        QTest::newRow("staff") << "20002"
                               << "";
        QTest::newRow("student outside the class") << "30001"
                                                   << "6B";
    }
    void whoHoldsNoPlace() {
        QFETCH(QString, user);
        QFETCH(QString, cls);
        const JsonNode a = gemRanking(user, 3, {}, cls);
        QCOMPARE(a["success"].asBool(), true);
        QVERIFY(a["result"]["user"].isMissing());
        QVERIFY(a["result"]["student"].count() > 0);
    }

    void classListPerGrade_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("grade 5") << "g5" << QStringList{"5A", "5B"};
        QTest::newRow("all grades") << "" << QStringList{"4A", "4B", "5A", "5B", "6A", "6B"};
    }
    void classListPerGrade() {
        QFETCH(QString, grade);
        QFETCH(QStringList, classes);
        const QString json = QStringLiteral("{\"school_id\":%1,\"grade\":[%2]}")
                                 .arg(CatForm::jsonString(s.school()), CatForm::jsonString(grade));
        const FormBody open = CatForm::openForm(QStringLiteral("msg"), json);
        const HttpAnswer c = s.send(endpointPath(Endpoint::SchoolClassList), &open, true);
        QCOMPARE(c.status, 200);
        const JsonNode rooms =
            JsonNode::parseObject(QString::fromUtf8(c.body)).value_or(JsonNode())["result"]["classroom"];
        QStringList got;
        for (int i = 0; i < rooms.count(); ++i)
            got.append(rooms[i]["classroom_code"].asText());
        QCOMPARE(got, classes);
    }
};

QTEST_MAIN(TestServerRankings)
#include "test_server_rankings.moc"

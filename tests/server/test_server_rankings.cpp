// Rankings of the demo school: order by gem kind and overall, places shared by equal counts,
// grade and class filters, the asker's own place, and leaders that differ between rankings.
#include "EndpointTable.h"
#include "ServerFixture.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreRankings.h"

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
    QMap<QString, QString> nameOf_, loginOf_;

    void set(const char* key, const QString& value) {
        Db db(s.database());
        store::setSetting(db, QStringLiteral("test"), QLatin1String(key), value);
    }
    void onBoards(const QString& id, bool on) {
        Db db(s.database());
        QVERIFY(!store::setOnRankings(db, s.school(), loginOf_.value(id), on, QStringLiteral("test")));
    }
    static QString raw(const JsonNode& a) { return a.toJson(); }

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
            nameOf_.insert(id, me["name_en"].asText());
            loginOf_.insert(id, QStringLiteral("student%1").arg(i + 1, 2, 10, QLatin1Char('0')));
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

    // What another student's row may carry under each choice, against the same answer in full:
    // the same places and counts in the same order, names cut down where the school says so.
    void namesFollowTheSchoolsChoice_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("asker");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("cls");
        for (const char* n : {"initials", "own-class"}) {
            QTest::addRow("%s, overall, school", n) << n << "30002" << -1 << ""
                                                    << "";
            QTest::addRow("%s, 學業, school", n) << n << "30011" << 2 << ""
                                                 << "";
            QTest::addRow("%s, overall, grade 5", n) << n << "30030" << -1 << "g5"
                                                     << "";
            QTest::addRow("%s, 健康, class 4A", n) << n << "30002" << 4 << ""
                                                   << "4A";
        }
        QTest::newRow("initials, staff asks") << "initials"
                                              << "20002" << -1 << ""
                                              << "";
    }
    void namesFollowTheSchoolsChoice() {
        QFETCH(QString, names);
        QFETCH(QString, asker);
        QFETCH(int, kind);
        QFETCH(QString, grade);
        QFETCH(QString, cls);
        auto ask = [&] {
            return kind >= 0 ? gemRanking(asker, kind, grade, cls) : totalRanking(asker, grade, cls, 500);
        };
        const JsonNode full = ask();
        set("rankings_names", names);
        const JsonNode cut = ask();
        set("rankings_names", QStringLiteral("full"));
        QCOMPARE(cut["success"].asBool(), true);
        const JsonNode a = full["result"]["student"], b = cut["result"]["student"];
        QCOMPARE(b.count(), a.count());
        const bool staff = !asker.startsWith(QLatin1Char('3'));
        const QString mine = classOf_.value(asker);
        const QString text = raw(cut);
        for (int i = 0; i < a.count(); ++i) {
            QCOMPARE(b[i]["ranking"].asText(), a[i]["ranking"].asText());
            QCOMPARE(b[i]["gem_num"].asText(), a[i]["gem_num"].asText());
            const QString name = a[i]["name_en"].asText();
            const bool self = name == nameOf_.value(asker);
            const bool whole = staff || self || (names == QLatin1String("own-class") && a[i]["class"].asText() == mine);
            if (whole) {
                for (const char* f : {"name_en", "name_tc", "class", "class_num"})
                    QCOMPARE(b[i][f].asText(), a[i][f].asText());
                continue;
            }
            const QStringList words = name.split(QLatin1Char(' '));
            QCOMPARE(b[i]["name_en"].asText(), words.first().left(1) + QStringLiteral(". ") + words.last());
            QCOMPARE(b[i]["name_tc"].asText(), a[i]["name_tc"].asText().left(1) + QStringLiteral("同學"));
            QCOMPARE(b[i]["class"].asText(), QString());
            QCOMPARE(b[i]["class_num"].asText(), QString());
            // Nowhere in the answer, not only not in its own row.
            QVERIFY2(!text.contains(name), qPrintable(name));
            QVERIFY2(!text.contains(a[i]["name_tc"].asText()), qPrintable(a[i]["name_tc"].asText()));
        }
        // The asker's own row stays whole whatever the choice.
        for (const char* f : {"ranking", "name_en", "name_tc", "class", "class_num", "gem_num"})
            QCOMPARE(cut["result"]["user"][f].asText(), full["result"]["user"][f].asText());
    }

    void rowsAreCappedButTheAskerKeepsTheirPlace() {
        const QList<int> all = expectedCounts(-1, {}, {});
        QString last;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) {
            int n = 0;
            for (int g : it.value())
                n += g;
            if (n == all.last()) last = it.key();
        }
        set("rankings_rows", QStringLiteral("5"));
        const JsonNode total = totalRanking(last, {}, {}, 500);
        const JsonNode gem = gemRanking(last, 0, {}, {});
        const JsonNode fewer = totalRanking(last, {}, {}, 3);
        set("rankings_rows", QStringLiteral("0"));
        QCOMPARE(total["result"]["student"].count(), 5);
        QCOMPARE(gem["result"]["student"].count(), 5);
        QCOMPARE(fewer["result"]["student"].count(), 3); // the app's own count still counts when lower
        QCOMPARE(total["result"]["user"]["ranking"].asInt(),
                 all.size() - int(std::count(all.begin(), all.end(), all.last())) + 1);
        QCOMPARE(total["result"]["user"]["name_en"].asText(), nameOf_.value(last));
        QCOMPARE(totalRanking(last, {}, {}, 500)["result"]["student"].count(), 60);
    }

    // A student kept off the boards, and a leaver, appear on no one else's ranking; the one kept
    // off still sees their own place.
    void offTheBoardsAndLeavers() {
        const QString hidden = QStringLiteral("30007"), left = QStringLiteral("30008");
        onBoards(hidden, false);
        {
            Db db(s.database());
            QVERIFY(!store::setDisabled(db, s.school(), loginOf_.value(left), true, QStringLiteral("test")));
        }
        const JsonNode other = totalRanking(QStringLiteral("30001"), {}, {}, 500);
        const JsonNode otherGem = gemRanking(QStringLiteral("30001"), 1, {}, classOf_.value(hidden));
        const JsonNode own = totalRanking(hidden, {}, {}, 500);
        onBoards(hidden, true);
        {
            Db db(s.database());
            QVERIFY(!store::setDisabled(db, s.school(), loginOf_.value(left), false, QStringLiteral("test")));
        }
        QCOMPARE(other["result"]["student"].count(), 58);
        for (const JsonNode& a : {other, otherGem}) {
            QVERIFY(!raw(a).contains(nameOf_.value(hidden)));
            QVERIFY(!raw(a).contains(nameOf_.value(left)));
            // Places run on without a gap where the student would have stood.
            const QList<Entry> list = entries(a);
            for (int i = 0; i < list.size(); ++i) {
                int higher = 0;
                for (const Entry& o : list)
                    higher += o.count > list[i].count ? 1 : 0;
                QCOMPARE(list[i].place, higher + 1);
            }
        }
        QCOMPARE(own["result"]["user"]["name_en"].asText(), nameOf_.value(hidden));
        QVERIFY(raw(own).contains(nameOf_.value(hidden)));
        QCOMPARE(own["result"]["student"].count(), 59);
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

// Kiosks, rankings and missions: what each role may do.
#include "EndpointTable.h"
#include "ServerFixture.h"

#include <QUuid>

class TestServerStaff : public QObject {
    Q_OBJECT
    ServerFixture s;

    JsonNode addKiosk(const QString& user, const QString& alloc, int minutes) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_id"), user);
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QStringLiteral("info"), QStringLiteral("Recess helpers"));
        f.AddField(QStringLiteral("minute"), minutes);
        f.AddField(QStringLiteral("gem_num"), alloc);
        f.AddField(QStringLiteral("password"), QStringLiteral("1234"));
        f.AddField(QStringLiteral("remark"), QString());
        return s.call(endpointPath(Endpoint::AddKiosk), f);
    }
    JsonNode scan(const QString& teacher, const QString& student, const QString& kiosk) {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("teacher_user_id"), teacher);
        f.AddField(QStringLiteral("student_id"), student);
        f.AddField(QStringLiteral("school_id"), s.school());
        f.AddField(QStringLiteral("kiosk_id"), kiosk);
        f.AddField(QStringLiteral("lang"), QStringLiteral("en"));
        return s.call(endpointPath(Endpoint::ScanKiosk), f);
    }

  private slots:
    void initTestCase() { SG_START_SERVER(s); }

    void createKiosk_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("alloc");
        QTest::addColumn<bool>("success");
        QTest::newRow("teacher") << "20002"
                                 << "[1,0,2,0,0]" << true;
        QTest::newRow("all zeros") << "20003"
                                   << "[0,0,0,0,0]" << true;
        QTest::newRow("student") << "30001"
                                 << "[1,0,2,0,0]" << false;
        QTest::newRow("unknown") << "29999"
                                 << "[1,0,2,0,0]" << false;
        QTest::newRow("negative") << "20002"
                                  << "[-5,0,0,0,0]" << false;
        QTest::newRow("four kinds") << "20002"
                                    << "[1,0,2,0]" << false;
    }
    void createKiosk() {
        QFETCH(QString, user);
        QFETCH(QString, alloc);
        QFETCH(bool, success);
        const JsonNode a = addKiosk(user, alloc, 30);
        QCOMPARE(a["success"].asBool(), success);
        QCOMPARE(a["kiosk_id"].asText().isEmpty(), !success);
        // A kiosk pays gems out: who opened which, for how long and what, is in the audit trail.
        Db db(s.database());
        const Row trail = db.one("SELECT actor, detail FROM audit WHERE action = 'kiosk opened' AND detail LIKE ?1",
                                 {QStringLiteral("kiosk %1:%").arg(a["kiosk_id"].asText())});
        QCOMPARE(trail,
                 success
                     ? (Row{user, QStringLiteral("kiosk %1: 30 minutes, gems %2").arg(a["kiosk_id"].asText(), alloc)})
                     : Row{});
    }

    void scanAwardsOncePerScan() {
        const QString kiosk = addKiosk(QStringLiteral("20002"), QStringLiteral("[1,0,2,0,0]"), 60)["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        const QList<int> before = s.gems(QStringLiteral("30031"));
        QCOMPARE(scan(QStringLiteral("20002"), QStringLiteral("30031"), kiosk)["success"].asBool(), true);
        QCOMPARE(scan(QStringLiteral("20002"), QStringLiteral("30031"), kiosk)["success"].asBool(), true);
        const QList<int> after = s.gems(QStringLiteral("30031"));
        QCOMPARE(after, (QList<int>{before[0] + 2, before[1], before[2] + 4, before[3], before[4]}));
    }

    void scanRefusals_data() {
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QString>("student");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("msg");
        QTest::newRow("time over") << "20002"
                                   << "30032" << 0 << "The kiosk's time is over";
        QTest::newRow("no such student") << "20002"
                                         << "not-a-student" << 60 << "This code names no student of the school";
        QTest::newRow("staff code") << "20002"
                                    << "20003" << 60 << "This code names no student of the school";
        QTest::newRow("other teacher") << "20004"
                                       << "30032" << 60 << "This kiosk belongs to another teacher";
        QTest::newRow("student as teacher") << "30033"
                                            << "30032" << 60 << "This account may not do this";
    }
    void scanRefusals() {
        QFETCH(QString, teacher);
        QFETCH(QString, student);
        QFETCH(int, minutes);
        QFETCH(QString, msg);
        const QString kiosk =
            addKiosk(QStringLiteral("20002"), QStringLiteral("[3,3,3,3,3]"), minutes)["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        const QList<int> before = s.gems(QStringLiteral("30032"));
        const JsonNode a = scan(teacher, student, kiosk);
        QCOMPARE(a["success"].asBool(), false);
        QCOMPARE(a["msg"].asText(), msg);
        QCOMPARE(s.gems(QStringLiteral("30032")), before);
    }

    // Scans kept on a kiosk while its network was down come later, each with its key and the time
    // it was read: judged as of that time, and however often a key is sent, it awards once and
    // gets its first answer again.
    void scanSentLater_data() {
        QTest::addColumn<int>("startedAgo"); // seconds the kiosk (60 minutes) was opened before now
        QTest::addColumn<QString>("readAt"); // seconds before now (a number) or a text as sent
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("msg"); // empty: awarded
        QTest::newRow("the same key three times") << 0 << "0" << 3 << "";
        QTest::newRow("read in time, sent after the end") << 7200 << "5400" << 2 << "";
        QTest::newRow("read after the end") << 7200 << "1800" << 2 << "The kiosk's time was over when this was scanned";
        QTest::newRow("read before the kiosk opened")
            << 0 << "3600" << 1 << "This was scanned before the kiosk was opened";
        QTest::newRow("more than a day old") << 100000 << "90000" << 1 << "This was scanned more than a day ago";
        QTest::newRow("still to come") << 0 << "-3600" << 1 << "This scan's time is still to come";
        QTest::newRow("no offset") << 0 << "2027-01-05T10:00:00" << 1 << "This scan's time is not readable";
    }
    void scanSentLater() {
        QFETCH(int, startedAgo);
        QFETCH(QString, readAt);
        QFETCH(int, sends);
        QFETCH(QString, msg);
        const QString kiosk = addKiosk(QStringLiteral("20002"), QStringLiteral("[0,1,0,0,0]"), 60)["kiosk_id"].asText();
        QVERIFY(!kiosk.isEmpty());
        Db db(s.database());
        db.run("UPDATE kiosks SET created_at = created_at - ?1 WHERE id = ?2", {startedAgo, kiosk});
        bool number = false;
        const int ago = readAt.toInt(&number);
        const QDateTime read = QDateTime::currentDateTime().addSecs(-ago);
        const QString sent = number ? read.toOffsetFromUtc(3600 * 8).toString(Qt::ISODate) : readAt;
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString student = QStringLiteral("30034");
        const QList<int> before = s.gems(student);
        const QString name = db.one("SELECT name_en FROM users WHERE id = ?1", {student})[0].toString();
        const int records = db.one("SELECT COUNT(*) FROM records WHERE user_id = ?1", {student})[0].toInt();
        for (int i = 0; i < sends; ++i) {
            CatForm f(QStringLiteral("msg"));
            for (const auto& [name, value] :
                 {std::pair{"teacher_user_id", QStringLiteral("20002")}, std::pair{"student_id", student},
                  std::pair{"school_id", s.school()}, std::pair{"kiosk_id", kiosk},
                  std::pair{"lang", QStringLiteral("en")}, std::pair{"scan_key", key}, std::pair{"scanned_at", sent}})
                f.AddField(QString::fromLatin1(name), value);
            const JsonNode a = s.call(endpointPath(Endpoint::ScanKiosk), f);
            QCOMPARE(a["success"].asBool(), msg.isEmpty());
            // Every send of the key gets the first answer.
            QCOMPARE(a["msg"].asText(), msg.isEmpty() ? QStringLiteral("Gems awarded to ") + name : msg);
        }
        const int awarded = msg.isEmpty() ? 1 : 0;
        QCOMPARE(s.gems(student), (QList<int>{before[0], before[1] + awarded, before[2], before[3], before[4]}));
        QCOMPARE(db.one("SELECT COUNT(*) FROM records WHERE user_id = ?1", {student})[0].toInt(), records + awarded);
        // The award counts on the day and at the time it was read.
        if (awarded)
            QCOMPARE(
                db.one("SELECT at FROM records WHERE user_id = ?1 ORDER BY id DESC LIMIT 1", {student})[0].toString(),
                read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    void gemRankingIsOrdered() {
        CatForm f = s.form({{"user_id", "30005"}, {"gem_type", "學業"}, {"grade", ""}, {"class", ""}});
        const JsonNode a = s.call(endpointPath(Endpoint::GemRanking), f, true);
        QCOMPARE(a["success"].asBool(), true);
        const JsonNode list = a["result"]["student"];
        QCOMPARE(list.count(), 60);
        for (int i = 1; i < list.count(); ++i) {
            QVERIFY(list[i - 1]["gem_num"].asInt() >= list[i]["gem_num"].asInt());
            QVERIFY(list[i - 1]["ranking"].asInt() <= list[i]["ranking"].asInt());
        }
        const JsonNode me = a["result"]["user"];
        QCOMPARE(me["gem_num"].asInt(), s.gems(QStringLiteral("30005"))[2]);
        QCOMPARE(s.call(endpointPath(Endpoint::GemRanking),
                        s.form({{"user_id", "30005"}, {"gem_type", "?"}, {"grade", ""}, {"class", ""}}), true)["reason"]
                     .asText(),
                 QStringLiteral("No Data Available"));
    }

    void totalRankingFiltersAndCounts() {
        CatForm f = s.form({{"user_id", "20001"}, {"grade", "g5"}, {"class", "5B"}});
        f.AddField(QStringLiteral("count"), 5);
        const JsonNode a = s.call(endpointPath(Endpoint::TotalRanking), f);
        QCOMPARE(a["success"].asBool(), true);
        QCOMPARE(a["result"]["student"].count(), 5);
        QVERIFY(a["result"]["user"].isMissing()); // staff hold no place
        for (int i = 0; i < 5; ++i)
            QCOMPARE(a["result"]["student"][i]["class"].asText(), QStringLiteral("5B"));
    }

    void tasks_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("count");
        QTest::newRow("all") << "All" << 15;
        QTest::newRow("health") << "健康" << 3;
        QTest::newRow("unknown tag") << "xyz" << 0;
    }
    void tasks() {
        QFETCH(QString, tag);
        QFETCH(int, count);
        const JsonNode a = s.call(endpointPath(Endpoint::Tasks), s.form({{"user_id", "30001"}, {"mission_tag", tag}}));
        if (count == 0) {
            QCOMPARE(a["reason"].asText(), QStringLiteral("No tasks available"));
            return;
        }
        const JsonNode list = a["result"]["task"];
        QCOMPARE(list.count(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(list[i]["reward_max"].count(), 5);
            QVERIFY(list[i]["mission_level"].count() >= 1);
            QCOMPARE(list[i]["mission_level"][0]["level_reward"].count(), 5);
            if (tag != QLatin1String("All")) QCOMPARE(list[i]["tag"].asText(), tag);
        }
        const JsonNode types = s.call(endpointPath(Endpoint::TaskType), s.form({{"user_id", "30001"}}));
        QCOMPARE(types["result"]["type"].count(), 5);
    }
};

QTEST_GUILESS_MAIN(TestServerStaff)
#include "test_server_staff.moc"

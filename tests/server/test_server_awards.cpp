// The staff award pages posted to as a browser would: each student is awarded at most once per
// form however many spellings of them it holds, and two staff awarding the same students in
// opposite orders at the same instant both succeed (on PostgreSQL, where that once deadlocked).
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Retry.h"
#include "store/Users.h"

#include <QUrl>

#include <atomic>
#include <barrier>
#include <latch>
#include <thread>

class TestServerAwards : public QObject {
    Q_OBJECT
    ServerFixture s;

    QString rewardPath() const {
        return QStringLiteral("/Reward/Admin_Reward_%1.html").arg(Deployment::current().app_code);
    }
    static QString enc(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

    QString taskId(const QString& name) const {
        const JsonNode list = s.call(endpointPath(Endpoint::Tasks),
                                     s.form({{"user_id", "20002"}, {"mission_tag", "All"}}))["result"]["task"];
        for (int i = 0; i < list.count(); ++i)
            if (list[i]["name"].asText() == name) return list[i]["task_id"].asText();
        return {};
    }
    int records(const QString& user) const {
        Db db(s.database());
        return db.one("SELECT count(*) FROM records WHERE user_id = ?1", {user}).value(0).toInt();
    }

    // Posts the award form of staff member `staff` as that member's signed-in browser would.
    // `page` is "reward" (one gem of the first kind each) or "mission" (a repeatable mission's
    // level: one gem of the fifth kind each).
    std::pair<int, std::string> post(const QString& page, const QString& staff, const QStringList& students) const {
        const QString cookie = s.sessionCookie(staff);
        const QString token = cookie.section(QLatin1Char('='), 1);
        QString body = QStringLiteral("csrf=") + Sessions::csrfFor(token, staff);
        std::string path;
        if (page == QLatin1String("reward")) {
            body += QStringLiteral("&code=%1&g0=1&title=Well+done").arg(staff);
            path = rewardPath().toStdString();
        } else {
            body += QStringLiteral("&sid=%1&tid=%2&uid=%3&level=0").arg(enc(s.school()), fruitDay, staff);
            path = "/Mission/index_multi_en.php";
        }
        for (const QString& st : students)
            body += QStringLiteral("&student=") + enc(st);
        httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c.enable_server_certificate_verification(true);
        auto r = c.Post(path.c_str(), {{"Cookie", cookie.toStdString()}}, body.toStdString(),
                        "application/x-www-form-urlencoded");
        if (!r) return {0, {}};
        return {r->status, r->body};
    }

    QString fruitDay;

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        fruitDay = taskId(QStringLiteral("Fruit day")); // repeatable: one Health gem each time
        QVERIFY(!fruitDay.isEmpty());
    }

    // Blanks, tabs, the id or the account name: 24 spellings of one student in one form.
    void oneAwardPerStudentPerForm_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("kind");
        QTest::newRow("reward page") << "reward"
                                     << "30021"
                                     << "student21" << 0;
        QTest::newRow("batch mission page") << "mission"
                                            << "30022"
                                            << "student22" << 4;
    }
    void oneAwardPerStudentPerForm() {
        QFETCH(QString, page);
        QFETCH(QString, student);
        QFETCH(QString, account);
        QFETCH(int, kind);
        QStringList spellings;
        const QStringList before{"", " ", "\t", "  ", " \t", "\t\t"};
        const QStringList after{"", " ", "\t", "\t "};
        for (const QString& b : before)
            for (const QString& a : after)
                spellings.append(b + (spellings.size() % 2 ? account : student) + a);
        QCOMPARE(spellings.size(), 24);
        const QList<int> gems = s.gems(student);
        const int recs = records(student);
        const auto [status, body] = post(page, QStringLiteral("20002"), spellings);
        QCOMPARE(status, 200);
        QVERIFY(body.find("id=\"result\"") != std::string::npos);
        QCOMPARE(s.gems(student)[kind], gems[kind] + 1);
        QCOMPARE(records(student), recs + 1);
    }

    // Two staff award the same students at the same instant, one in the other's reverse order,
    // again and again: every form is carried out, none answers with a server error.
    void oppositeOrdersAtOnce_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("reward page") << "reward";
        QTest::newRow("batch mission page") << "mission";
    }
    void oppositeOrdersAtOnce() {
        QFETCH(QString, page);
        QStringList students;
        for (int i = 40; i < 52; ++i)
            students.append(QString::number(30000 + i));
        QStringList reversed = students;
        std::reverse(reversed.begin(), reversed.end());
        const int kind = page == QLatin1String("reward") ? 0 : 4;
        QList<int> before;
        for (const QString& st : students)
            before.append(s.gems(st)[kind]);
        constexpr int kRounds = 15;
        std::atomic<int> done{0};
        QStringList failures;
        std::mutex m;
        std::barrier start(2);
        auto staff = [&](const QString& who, const QStringList& order) {
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                const auto [status, body] = post(page, who, order);
                if (status == 200 && body.find("id=\"result\"") != std::string::npos) {
                    ++done;
                } else {
                    std::lock_guard lock(m);
                    failures.append(QStringLiteral("%1 round %2: status %3").arg(who).arg(round).arg(status));
                }
            }
        };
        std::thread a(staff, QStringLiteral("20002"), students);
        std::thread b(staff, QStringLiteral("20003"), reversed);
        a.join();
        b.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(done.load(), 2 * kRounds);
        for (int i = 0; i < students.size(); ++i)
            QCOMPARE(s.gems(students[i])[kind], before[i] + 2 * kRounds);
    }

    // The retry itself: work the database aborted as a conflict runs again, a bounded number of
    // times; any other error is not retried.
    void conflictRunsAgain() {
        Db db(s.database());
        int runs = 0;
        const int r = store::inTransaction(db, [&] {
            if (++runs < 3) throw DbError("aborted", DbError::Kind::Conflict);
            return 7;
        });
        QCOMPARE(r, 7);
        QCOMPARE(runs, 3);
        runs = 0;
        QVERIFY_THROWS_EXCEPTION(DbError, store::inTransaction(db, [&]() -> int {
                                     ++runs;
                                     throw DbError("aborted", DbError::Kind::Conflict);
                                 }));
        QCOMPARE(runs, store::kTransactionAttempts);
        runs = 0;
        QVERIFY_THROWS_EXCEPTION(DbError, store::inTransaction(db, [&]() -> int {
                                     ++runs;
                                     throw DbError("broken");
                                 }));
        QCOMPARE(runs, 1);
    }

    // A real deadlock on PostgreSQL: two transactions lock two rows in opposite orders, each
    // waiting for the other at the first try. The database aborts one, which runs again and
    // succeeds; both end committed.
    void deadlockIsRunAgain() {
        if (!ServerFixture::onPostgres()) QSKIP("SQLite has one writer at a time: no deadlock to make");
        std::latch bothHoldOne(2);
        std::atomic<int> tries{0};
        auto side = [&](const QString& first, const QString& second, bool* ok) {
            Db db(s.database());
            bool firstTry = true;
            try {
                store::inTransaction(db, [&] {
                    ++tries;
                    lockUser(db, first);
                    if (firstTry) {
                        firstTry = false;
                        bothHoldOne.arrive_and_wait();
                    }
                    lockUser(db, second);
                    return 0;
                });
                *ok = true;
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
            }
        };
        bool okA = false, okB = false;
        std::thread a(side, QStringLiteral("30055"), QStringLiteral("30056"), &okA);
        std::thread b(side, QStringLiteral("30056"), QStringLiteral("30055"), &okB);
        a.join();
        b.join();
        QVERIFY(okA && okB);
        QVERIFY2(tries.load() >= 3, "one side ran again");
    }
};

QTEST_MAIN(TestServerAwards)
#include "test_server_awards.moc"

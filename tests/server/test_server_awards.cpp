// The staff award pages posted to as a browser would: each student is awarded at most once per
// form however many spellings of them it holds, and two staff awarding the same students in
// opposite orders at the same instant both succeed (on PostgreSQL, where that once deadlocked);
// one daily cap holds over a staff member's page awards and kiosks, and the pages' own forms work
// whether or not user ids scan as codes.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Retry.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <atomic>
#include <barrier>
#include <latch>
#include <thread>
#include <vector>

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

    std::unique_ptr<httplib::SSLClient> client() const {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", s.server->httpsPort());
        c->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c->enable_server_certificate_verification(true);
        return c;
    }

    // Posts the award form of staff member `staff` as that member's signed-in browser would.
    // `page` is "reward" (`each` gems of the first kind each) or "mission" (a repeatable
    // mission's level: one gem of the fifth kind each).
    std::pair<int, std::string> post(const QString& page, const QString& staff, const QStringList& students,
                                     int each = 1) const {
        const QString cookie = s.sessionCookie(staff);
        const QString token = cookie.section(QLatin1Char('='), 1);
        QString body = QStringLiteral("csrf=") + Sessions::csrfFor(token, staff);
        std::string path;
        if (page == QLatin1String("reward")) {
            body += QStringLiteral("&code=%1&g0=%2&title=Well+done").arg(staff).arg(each);
            path = rewardPath().toStdString();
        } else {
            body += QStringLiteral("&sid=%1&tid=%2&uid=%3&level=0").arg(enc(s.school()), fruitDay, staff);
            path = "/Mission/index_multi_en.php";
        }
        for (const QString& st : students)
            body += QStringLiteral("&student=") + enc(st);
        auto r = client()->Post(path.c_str(), {{"Cookie", cookie.toStdString()}}, body.toStdString(),
                                "application/x-www-form-urlencoded");
        if (!r) return {0, {}};
        return {r->status, r->body};
    }

    JsonNode kioskCall(Endpoint e, const QString& teacher, std::initializer_list<std::pair<const char*, QString>> f) {
        CatForm form(QStringLiteral("msg"));
        form.AddField(QString::fromLatin1(e == Endpoint::AddKiosk ? "user_id" : "teacher_user_id"), teacher);
        form.AddField(QStringLiteral("school_id"), s.school());
        for (const auto& [name, value] : f)
            form.AddField(QString::fromLatin1(name), value);
        return s.call(endpointPath(e), form);
    }
    QString openKiosk(const QString& teacher, const QString& alloc) {
        return kioskCall(Endpoint::AddKiosk, teacher,
                         {{"info", "Cap"},
                          {"minute", "60"},
                          {"gem_num", alloc},
                          {"password", "1234"},
                          {"remark", ""}})["kiosk_id"]
            .asText();
    }
    JsonNode scan(const QString& teacher, const QString& kiosk, const QString& student) {
        return kioskCall(Endpoint::ScanKiosk, teacher, {{"student_id", student}, {"kiosk_id", kiosk}, {"lang", "en"}});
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

    // A kiosk's kept scan sent by several requests at the same instant (a retry over a lost
    // answer meeting the first): one award, and every request that is answered gets it.
    void oneScanKeyAtOnce() {
        const QString teacher = QStringLiteral("20002");
        const QString kiosk = openKiosk(teacher, QStringLiteral("[0,0,1,0,0]"));
        QVERIFY(!kiosk.isEmpty());
        const QString student = QStringLiteral("30036");
        const int before = s.gems(student)[2];
        const QString cookie = s.sessionCookie(teacher);
        const QString key = QStringLiteral("same-key-sent-at-once-0001");
        const QString at = QDateTime::currentDateTime().toOffsetFromUtc(3600).toString(Qt::ISODate);
        constexpr int kSenders = 4;
        std::barrier start(kSenders);
        std::atomic<int> awarded{0}, unanswered{0};
        auto form = [&] {
            CatForm f(QStringLiteral("msg"));
            for (const auto& [name, value] :
                 {std::pair{"teacher_user_id", teacher}, std::pair{"student_id", student},
                  std::pair{"school_id", s.school()}, std::pair{"kiosk_id", kiosk},
                  std::pair{"lang", QStringLiteral("en")}, std::pair{"scan_key", key}, std::pair{"scanned_at", at}})
                f.AddField(QString::fromLatin1(name), value);
            return f;
        };
        auto send = [&] {
            const CatForm f = form();
            start.arrive_and_wait();
            const JsonNode a = s.callAs(endpointPath(Endpoint::ScanKiosk), f, cookie);
            // A request that lost the race for the key on its way may get no answer (to send again).
            if (a["success"].asBool())
                ++awarded;
            else if (a["msg"].asText().isEmpty())
                ++unanswered;
        };
        std::vector<std::thread> senders;
        for (int i = 0; i < kSenders; ++i)
            senders.emplace_back(send);
        for (std::thread& t : senders)
            t.join();
        QCOMPARE(awarded.load() + unanswered.load(), kSenders);
        QVERIFY(awarded.load() >= 1);
        QCOMPARE(s.gems(student)[2], before + 1);
        // Sent again later: the first answer, nothing more.
        QVERIFY(s.callAs(endpointPath(Endpoint::ScanKiosk), form(), cookie)["success"].asBool());
        QCOMPARE(s.gems(student)[2], before + 1);
    }

    // One staff cap over the reward page and every kiosk the same member opened: a teacher at the
    // cap opens no new allowance by setting up kiosks, and kiosk gems leave less for the page.
    void kioskAwardsCountAgainstTheStaffCap() {
        Db db(s.database());
        store::setSetting(db, QStringLiteral("test"), QStringLiteral("daily_cap_staff"), QStringLiteral("10"));
        const QString teacher = QStringLiteral("20004");
        const QString three = openKiosk(teacher, QStringLiteral("[3,0,0,0,0]"));
        const QString one = openKiosk(teacher, QStringLiteral("[1,0,0,0,0]"));
        QVERIFY(!three.isEmpty() && !one.isEmpty());
        const QStringList students{"30030", "30031", "30032", "30033"};
        QList<int> before;
        for (const QString& st : students)
            before.append(s.gems(st)[0]);
        QCOMPARE(post(QStringLiteral("reward"), teacher, {students[0]}, 6).first, 200);
        QVERIFY(scan(teacher, three, students[1])["success"].asBool()); // 9 given
        const JsonNode over = scan(teacher, three, students[2]);        // 12 would pass 10
        QVERIFY(!over["success"].asBool());
        QVERIFY2(over["msg"].asText().contains(QLatin1String("daily limit of 10 gems for a staff member")),
                 qPrintable(over["msg"].asText()));
        QVERIFY(scan(teacher, one, students[2])["success"].asBool()); // exactly 10
        const auto [status, body] = post(QStringLiteral("reward"), teacher, {students[3]}, 1);
        QCOMPARE(status, 403);
        QVERIFY(body.find("daily limit") != std::string::npos);
        QCOMPARE(s.gems(students[0])[0], before[0] + 6);
        QCOMPARE(s.gems(students[1])[0], before[1] + 3);
        QCOMPARE(s.gems(students[2])[0], before[2] + 1);
        QCOMPARE(s.gems(students[3])[0], before[3]);
        // Another teacher's allowance is their own.
        QCOMPARE(post(QStringLiteral("reward"), QStringLiteral("20005"), {students[3]}, 10).first, 200);
        store::setSetting(db, QStringLiteral("test"), QStringLiteral("daily_cap_staff"), QStringLiteral("0"));
    }

    // With user ids no longer scanning as codes, the pages' own forms, which name students by
    // user id, still award; a user id scanned into the reward page is refused.
    void pagesOwnFormsWithIdCodesOff_data() {
        QTest::addColumn<QString>("page"); // the page's address, STUDENT for the card scanned into it
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("extra"); // what the person filling the form adds
        QTest::addColumn<int>("kind");
        const QString mission = QStringLiteral("sid=%1&tid=%2&uid=20004").arg(enc(s.school()), fruitDay);
        QTest::newRow("reward page, ticked") << rewardPath() + "?code=20004"
                                             << "30034"
                                             << "g0=1&title=Ticked" << 0;
        QTest::newRow("reward page, card scanned") << rewardPath() + "?code=20004&id=STUDENT"
                                                   << "30035"
                                                   << "g0=1&title=Scanned" << 0;
        QTest::newRow("batch mission page") << "/Mission/index_multi_en.php?" + mission << "30036"
                                            << "level=0" << 4;
        QTest::newRow("mission page") << "/Mission/index_en.php?" + mission + "&level=0"
                                      << "30037"
                                      << "" << 4;
    }
    void pagesOwnFormsWithIdCodesOff() {
        QFETCH(QString, page);
        QFETCH(QString, student);
        QFETCH(QString, extra);
        QFETCH(int, kind);
        Db db(s.database());
        if (page.contains(QLatin1String("STUDENT")))
            page.replace(QLatin1String("STUDENT"), store::issueCard(db, s.school(), student, QStringLiteral("test")));
        store::setSetting(db, QStringLiteral("test"), QStringLiteral("id_codes"), QStringLiteral("off"));
        const auto on = qScopeGuard(
            [&] { store::setSetting(db, QStringLiteral("test"), QStringLiteral("id_codes"), QStringLiteral("on")); });
        const httplib::Headers cookie{{"Cookie", s.sessionCookie(QStringLiteral("20004")).toStdString()}};
        const auto form = client()->Get(page.toStdString(), cookie);
        QVERIFY(form && form->status == 200);
        const QString html = QString::fromStdString(form->body);
        // The form as the page wrote it: its hidden fields, and the student's box or choice.
        QStringList fields;
        static const QRegularExpression hidden(
            QStringLiteral("<input type=\"hidden\" name=\"([^\"]+)\" value=\"([^\"]*)\">"));
        for (auto it = hidden.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            fields << m.captured(1) + QLatin1Char('=') +
                          enc(m.captured(2).replace(QLatin1String("&amp;"), QLatin1String("&")));
        }
        if (!fields.contains(QStringLiteral("student=") + student)) {
            QVERIFY2(html.contains(QStringLiteral("value=\"%1\"").arg(student)), qPrintable(html));
            fields << QStringLiteral("student=") + student;
        }
        if (!extra.isEmpty()) fields << extra;
        const int gems = s.gems(student)[kind];
        const auto r = client()->Post(page.section(QLatin1Char('?'), 0, 0).toStdString(), cookie,
                                      fields.join(QLatin1Char('&')).toStdString(), "application/x-www-form-urlencoded");
        QVERIFY(r);
        QVERIFY2(r->status == 200 && r->body.find("id=\"result\"") != std::string::npos, r->body.c_str());
        QCOMPARE(s.gems(student)[kind], gems + 1);
        if (QByteArray(QTest::currentDataTag()) == "reward page, card scanned") {
            const auto scanned = client()->Get((rewardPath() + "?code=20004&id=" + student).toStdString(), cookie);
            QVERIFY(scanned);
            QCOMPARE(scanned->status, 404);
        }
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

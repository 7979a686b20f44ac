// The session lookups a process keeps on PostgreSQL: a logout, password reset, disabled account,
// renamed class, award or change by hand made in the same process is seen by the very next
// lookup, and one made on other connections (as by another process: its transactions tell after
// their commit, anything else through the triggers) within a short wait; while the listening
// connection is lost nothing is served from what was kept, and after it is back the first
// lookup is right; a lookup that overlapped a change never keeps its row.
//
// A change made while the tables' triggers are disabled reaches no other process: the tests
// use one to show that a lookup was served from what the process kept.
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/PgWatch.h"
#include "store/ReadMemo.h"
#include "store/Schema.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {
enum class Change { Logout, PasswordReset, Disable, ClassRename, Award, ByHand };

struct Student {
    QString id, login, classCode, token;
};

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `undo` however the test ends.
struct Finally {
    std::function<void()> undo;
    ~Finally() { undo(); }
};
} // namespace

Q_DECLARE_METATYPE(Change)

class TestStorePostgresMemo : public QObject {
    Q_OBJECT
    QString admin_, name_, address_;
    std::unique_ptr<Db> here_;  // the process under test
    std::unique_ptr<Db> there_; // connections of their own, as another process has
    Sessions hereSessions_, thereSessions_;
    int made_ = 0;

    ReadMemo& memo() { return *here_->memo(); }

    std::optional<Session> ask(const Student& s) { return hereSessions_.find(s.token); }

    Student newStudent() {
        const int n = ++made_;
        Student s{QStringLiteral("3%1").arg(n, 4, 10, QLatin1Char('0')),
                  QStringLiteral("student%1").arg(n),
                  QStringLiteral("c%1").arg(n),
                  {}};
        there_->run("INSERT INTO classes (code, school_id, grade_id, name) VALUES (?1, 's1', 'g1', ?1)", {s.classCode});
        there_->run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, class_code) "
                    "VALUES (?1, 's1', ?2, 'x', 3, 'Before', 'Before', ?3)",
                    {s.id, s.login, s.classCode});
        s.token = thereSessions_.open(*findUser(*there_, QStringLiteral("s1"), s.id));
        return s;
    }

    void notifying(bool on) {
        const char* how = on ? "ENABLE" : "DISABLE";
        for (const char* table : {"sessions", "users", "classes"})
            there_->exec(QStringLiteral("ALTER TABLE %1 %2 TRIGGER %1_changed")
                             .arg(QLatin1String(table), QLatin1String(how))
                             .toUtf8()
                             .constData());
    }

    // A change of the name that no other process hears of.
    void quietlyRename(const Student& s, const QString& name) {
        notifying(false);
        Finally on{[&] { notifying(true); }};
        there_->run("UPDATE users SET name_en = ?2 WHERE id = ?1", {s.id, name});
    }

    // The student's session is kept here: a change nobody hears of is not seen. Notifications of
    // earlier changes may still be on their way and make the process forget in between, hence
    // a few tries.
    bool kept(const Student& s) {
        for (int i = 0; i < 50; ++i) {
            const auto before = ask(s);
            if (!before || !before->user) return false;
            quietlyRename(s, before->user->nameEn + QLatin1Char('+'));
            const auto after = ask(s);
            if (after && after->user && after->user->nameEn == before->user->nameEn) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void make(Change c, Db& db, Sessions& sessions, const Student& s) {
        switch (c) {
        case Change::Logout:
            sessions.close(Session{s.id, QStringLiteral("s1"), 3, 0, Sessions::tokenHash(s.token), nullptr});
            break;
        case Change::PasswordReset:
            QVERIFY(!store::resetPassword(db, QStringLiteral("s1"), s.login, QStringLiteral("another-pass-1"),
                                          QStringLiteral("test")));
            break;
        case Change::Disable:
            QVERIFY(!store::setDisabled(db, QStringLiteral("s1"), s.login, true, QStringLiteral("test")));
            break;
        case Change::ClassRename:
            db.run("UPDATE classes SET name = 'Renamed' WHERE code = ?1", {s.classCode});
            break;
        case Change::ByHand: // a transaction as psql would send it, the triggers' own notice
            db.exec(("BEGIN; UPDATE classes SET name = 'Renamed' WHERE code = '" + s.classCode + "'; COMMIT")
                        .toUtf8()
                        .constData());
            break;
        case Change::Award: {
            Db::Transaction tx(db);
            awardGems(db, s.id, Gems{0, 0, 5, 0, 0}, QStringLiteral("test"), QString(), QStringLiteral("teacher"));
            tx.commit();
            break;
        }
        }
    }

    static bool seen(Change c, const std::optional<Session>& s) {
        switch (c) {
        case Change::ClassRename:
        case Change::ByHand:
            return s && s->user && s->user->className == QLatin1String("Renamed");
        case Change::Award:
            return s && s->user && s->user->gems[2] == 5;
        default:
            return !s;
        }
    }

    static void changes() {
        QTest::addColumn<Change>("change");
        QTest::addRow("logout") << Change::Logout;
        QTest::addRow("password reset") << Change::PasswordReset;
        QTest::addRow("account disabled") << Change::Disable;
        QTest::addRow("class renamed") << Change::ClassRename;
        QTest::addRow("gems awarded") << Change::Award;
        QTest::addRow("class renamed by hand") << Change::ByHand;
    }

  private slots:
    void initTestCase() {
        admin_ = qEnvironmentVariable("SCHOOLGEMS_TEST_POSTGRES");
        if (admin_.isEmpty())
            QSKIP("PostgreSQL store skipped: SCHOOLGEMS_TEST_POSTGRES is not set "
                  "(scripts/with-postgres starts a cluster and sets it)");
        name_ = QStringLiteral("sg_memo_%1").arg(QCoreApplication::applicationPid());
        Db(admin_).exec(("CREATE DATABASE " + name_).toUtf8().constData());
        QUrl url(admin_);
        url.setPath(QLatin1Char('/') + name_);
        address_ = url.toString();
        there_ = std::make_unique<Db>(address_);
        createSchema(*there_);
        there_->run("INSERT INTO schools (id, name_en, name_tc) VALUES ('s1', 'One', 'One')");
        there_->run("INSERT INTO grades (id, school_id, name_en, name_tc, ord) VALUES ('g1', 's1', 'G1', 'G1', 1)");
        here_ = std::make_unique<Db>(address_);
        hereSessions_.attach(here_.get());
        thereSessions_.attach(there_.get());
        QVERIFY(here_->memo());
        QVERIFY2(waitFor([&] { return memo().live(); }), "the process never started listening");
    }

    void cleanupTestCase() {
        if (name_.isEmpty()) return;
        here_.reset();
        there_.reset();
        Db(admin_).exec(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").toUtf8().constData());
    }

    // Nothing kept on SQLite, nor inside a transaction, which must see its own writes.
    void keptOnlyWhereItCanBe() {
        QTemporaryDir dir;
        Db lite(dir.filePath(QStringLiteral("s.db")));
        QVERIFY(!lite.memo());
        Db::Transaction tx(*here_);
        QVERIFY(!here_->memo());
    }

    void sameProcess_data() { changes(); }
    void sameProcess() {
        QFETCH(Change, change);
        const Student s = newStudent();
        QVERIFY(kept(s));
        // Unheard by the listener too: only the process's own forgetting can make it seen.
        notifying(false);
        Finally on{[&] { notifying(true); }};
        make(change, *here_, hereSessions_, s);
        QVERIFY(seen(change, ask(s)));
    }

    void otherProcess_data() { changes(); }
    void otherProcess() {
        QFETCH(Change, change);
        const Student s = newStudent();
        QVERIFY(kept(s));
        make(change, *there_, thereSessions_, s);
        QVERIFY2(waitFor([&] { return seen(change, ask(s)); }), "the change was not seen here");
    }

    void lostListener() {
        const Student s = newStudent();
        QVERIFY(kept(s));
        memo().holdReconnect(true);
        Finally release{[&] { memo().holdReconnect(false); }};
        const int outages = memo().outages();
        const Row ended = there_->one("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                      "WHERE application_name = ?1 AND datname = current_database()",
                                      {QString::fromLatin1(PgWatch::kApplicationName)});
        QCOMPARE(ended.value(0).toInt(), 1);
        QVERIFY2(waitFor([&] { return memo().outages() > outages; }), "the lost connection went unnoticed");
        QVERIFY(!memo().live());
        // While nothing is heard, every lookup goes to the store, and none is kept.
        quietlyRename(s, QStringLiteral("While down"));
        QCOMPARE(ask(s)->user->nameEn, QStringLiteral("While down"));
        quietlyRename(s, QStringLiteral("Still down"));
        QCOMPARE(ask(s)->user->nameEn, QStringLiteral("Still down"));
        memo().holdReconnect(false);
        QVERIFY2(waitFor([&] { return memo().live(); }), "the listener did not come back");
        QCOMPARE(ask(s)->user->nameEn, QStringLiteral("Still down"));
        QVERIFY(kept(s));
    }

    // Many lookups at once beside a stream of changes: each lookup after the last change sees it.
    void lookupsBesideChanges() {
        const Student s = newStudent();
        std::atomic<bool> stop{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int i = 0; i < 8; ++i)
            readers.emplace_back([&] {
                while (!stop.load())
                    if (!ask(s)) ++wrong;
            });
        Finally joined{[&] {
            stop = true;
            for (auto& t : readers)
                t.join();
        }};
        for (int i = 1; i <= 50; ++i) {
            here_->run("UPDATE classes SET name = ?2 WHERE code = ?1", {s.classCode, QString::number(i)});
            const auto now = ask(s);
            QVERIFY(now && now->user);
            QCOMPARE(now->user->className, QString::number(i));
        }
        QCOMPARE(wrong.load(), 0);
    }

    // A change that lands between the lookup's statement and its keeping: the row read before
    // it is not kept, though nobody else hears of the change.
    void lookupOverlappingAChange() {
        const Student s = newStudent();
        notifying(false);
        Finally on{[&] {
            memo().setBeforeKeep({});
            notifying(true);
        }};
        bool fired = false;
        memo().setBeforeKeep([&] {
            if (std::exchange(fired, true)) return;
            here_->run("UPDATE classes SET name = 'Renamed' WHERE code = ?1", {s.classCode});
        });
        const auto first = ask(s);
        QVERIFY(fired);
        QVERIFY(first && first->user && first->user->className == s.classCode);
        QVERIFY(seen(Change::ClassRename, ask(s)));
        memo().setBeforeKeep({});
        notifying(true);
        QVERIFY(kept(s));
    }
};

QTEST_GUILESS_MAIN(TestStorePostgresMemo)
#include "test_store_postgres_memo.moc"

// Running a school from a fresh data folder: the first administrator, the roster and its
// files, accounts disabled, cards and backups, the pictures an upload may be, through the
// command-line verbs and the store functions the console calls.
#include "test_server_admin_env.h"

namespace {
const QString kNotUtf8 = QString::fromUtf8(
    "line %1: the file is not UTF-8 text. In the spreadsheet, save it with \"Save As\" and the file type \"CSV UTF-8 "
    "(Comma delimited) (*.csv)\". 檔案不是 UTF-8 文字：請在試算表以「另存新檔」儲存為「CSV UTF-8（逗號分隔）」。");
} // namespace

class TestServerAdmin : public QObject, public AdminEnv {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        openStore();
    }

    // The first administrator on a store with no school at all, then the password verbs' rules.
    void administrators_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("stdinLine");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("too short") << QStringList{"admin", "add", "head"} << "short1234" << 1 << "at least 10";
        QTest::newRow("no password") << QStringList{"admin", "add", "head"} << QString() << 1 << "no password";
        QTest::newRow("first administrator")
            << QStringList{"admin",  "add",         "head",        "--name-en",   "Grace Fung", "--name-tc",
                           "馮校長", "--school-en", "Hill School", "--school-tc", "山邊學校"}
            << "headpassword" << 0 << "administrator head";
        QTest::newRow("existing login") << QStringList{"admin", "add", "head"} << "anotherpassword" << 1
                                        << "exists already";
        QTest::newRow("reset unknown") << QStringList{"admin", "reset-password", "nobody"} << "longenough1" << 1
                                       << "no account";
        QTest::newRow("reset short") << QStringList{"admin", "reset-password", "head"} << "short" << 1 << "at least 10";
        QTest::newRow("reset") << QStringList{"admin", "reset-password", "head"} << "newheadpassword" << 0
                               << "password changed";
        QTest::newRow("bad arguments") << QStringList{"admin", "remove", "head"} << "newheadpassword" << 2 << "usage";
    }
    void administrators() {
        QFETCH(QStringList, words);
        QFETCH(QString, stdinLine);
        QFETCH(int, rc);
        QFETCH(QString, message);
        verb->secrets = stdinLine.isNull() ? QStringList() : QStringList{stdinLine};
        QCOMPARE((*verb)(words), rc);
        QVERIFY2((verb->outText + verb->errText).contains(message), qPrintable(verb->outText + verb->errText));
    }
    void administratorSignsIn() {
        passwords.insert(QStringLiteral("head"), QStringLiteral("newheadpassword"));
        QCOMPARE(users(), 1);
        QVERIFY(store::isAdministrator(*db, s.school(), idOf(QStringLiteral("head"))));
        QVERIFY(!cookieOf(QStringLiteral("head")).isEmpty());
        // The reset ended the sessions of the old password; the old one no longer signs in.
        QVERIFY(!s.login(QStringLiteral("head"), QStringLiteral("headpassword")).first["success"].asBool());
        QCOMPARE(db->one("SELECT COUNT(*) FROM gem_kinds").value(0).toInt(), 5);
        // The school named by the first administrator's verb, for the app's login screen.
        const Row names = db->one("SELECT name_en, name_tc FROM schools");
        QCOMPARE(names.value(0).toString(), QStringLiteral("Hill School"));
        QCOMPARE(names.value(1).toString(), QStringLiteral("山邊學校"));
    }

    // Each file in turn against the store as the rows before left it.
    void importRoster_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<QStringList>("problems"); // what the refusal lists, in order
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("updated");
        QTest::addColumn<int>("usersAfter");
        QTest::addColumn<QString>("bobName"); // bob's English name in the store afterwards
        const QByteArray header = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";
        QTest::newRow("dry run of a good file") << kGoodRoster << true << QStringList() << 4 << 0 << 1 << QString();
        QTest::newRow("good file") << kGoodRoster << false << QStringList() << 4 << 0 << 5 << "Bob Ho";
        QTest::newRow("the same file again") << kGoodRoster << false << QStringList() << 0 << 0 << 5 << "Bob Ho";
        QByteArray changed = kGoodRoster;
        changed.replace("Bob Ho", "Bobby Ho");
        QTest::newRow("a changed line") << changed << false << QStringList() << 0 << 1 << 5 << "Bobby Ho";
        QByteArray bomCrlf = "\xEF\xBB\xBF" + changed;
        bomCrlf.replace("\n", "\r\n");
        QTest::newRow("BOM and CRLF, unchanged") << bomCrlf << false << QStringList() << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("columns in another order") << QByteArray("role,login,class,class_no\nstudent,dan,4A,3\n") << true
                                                  << QStringList() << 1 << 0 << 5 << "Bobby Ho";
        QTest::newRow("unknown column") << QByteArray("login,nickname,role\nzed,Z,student\n") << false
                                        << QStringList{"line 1: unknown column \"nickname\""} << 0 << 0 << 5
                                        << "Bobby Ho";
        QTest::newRow("missing login") << header +
                                              "zed,Zed,,student,Primary 4,4A,3,1,\n,Nobody,,student,Primary 4,4A,4,1,\n"
                                       << false << QStringList{"line 3: the login is missing"} << 0 << 0 << 5
                                       << "Bobby Ho";
        QTest::newRow("duplicate login")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,\nzed,Zed Two,,student,Primary 4,4A,4,1,\n"
            << false << QStringList{"line 3: the login zed appears more than once"} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("unknown role") << header + "zed,Zed,,parent,Primary 4,4A,3,1,\n"
                                      << false
                                      << QStringList{"line 2: unknown role \"parent\" (student, staff or admin)"} << 0
                                      << 0 << 5 << "Bobby Ho";
        QTest::newRow("class number not a number")
            << header + "zed,Zed,,student,Primary 4,4A,three,1,\n"
            << false << QStringList{"line 2: the class number \"three\" is not a number"} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("not UTF-8") << header +
                                          "zed,Zed,,student,Primary 4,4A,3,1,\nyan,Y\xE9n,,student,Primary 4,4A,4,1,\n"
                                   << false << QStringList{kNotUtf8.arg(3)} << 0 << 0 << 5 << "Bobby Ho";
        // A file saved in another encoding fails on most lines: one message, not one a line.
        QTest::newRow("Big5 file") << header + "zed,\xB3\xAF\xA4p\xA9\xFA,,student,Primary 4,4A,3,1,\n"
                                               "yan,\xA7\xF5\xA4p\xAC\xFC,,student,Primary 4,4A,4,1,\n"
                                   << false << QStringList{kNotUtf8.arg(2)} << 0 << 0 << 5 << "Bobby Ho";
        // A spreadsheet's empty rows at the end (and between) are skipped, not refused.
        QTest::newRow("blank spreadsheet rows")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,\n,,,,,,,,\n , ,,,,,,,\n,,,,,,,,\n"
            << true << QStringList() << 1 << 0 << 5 << "Bobby Ho";
        // Fields hold no control characters and have bounded lengths.
        const QByteArray zed = "Primary 4,4A,3,1,\n";
        QTest::newRow("NUL in a login") << header + QByteArray("ze\0d,Zed,,student,", 18) + zed << false
                                        << QStringList{"line 2: the login has a control character"} << 0 << 0 << 5
                                        << "Bobby Ho";
        QTest::newRow("tab and line break in names")
            << header + "zed,\"Zed\tZ\",\"Z\nZ\",student," + zed << false
            << QStringList{"line 2: the name_en has a control character", "line 2: the name_tc has a control character"}
            << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("C1 control in a class")
            << header + "zed,Zed,,student,Primary 4,4\xC2\x85"
                        "A,3,1,\n"
            << false << QStringList{"line 2: the class has a control character"} << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("long fields") << header + QByteArray(65, 'z') + "," + QByteArray(101, 'n') +
                                            ",,student,Primary 4," + QByteArray(17, 'c') + ",3,1,\n"
                                     << false
                                     << QStringList{"line 2: the login is longer than 64 characters",
                                                    "line 2: the name_en is longer than 100 characters",
                                                    "line 2: the class is longer than 16 characters"}
                                     << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("longest fields") << header + QByteArray(64, 'z') + "," + QByteArray(100, 'n') +
                                               ",,student,Primary 4," + QByteArray(16, 'c') + ",3,1,\n"
                                        << true << QStringList() << 1 << 0 << 5 << "Bobby Ho";
        // A password in a line follows the rule of every other password: 8 for students, 10 for staff.
        QTest::newRow("short passwords")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,abcdefg\n"
                        "yu,Yu,,staff,,,,,abcdefghi\nzoe,Zoe,,student,Primary 4,4A,5,1,abcdefgh\n"
            << false
            << QStringList{"line 2: The password must have at least 8 characters. 密碼最少要有8個字元。",
                           "line 3: The password must have at least 10 characters. "
                           "密碼最少要有10個字元。"}
            << 0 << 0 << 5 << "Bobby Ho";
        QTest::newRow("unknown status") << QByteArray("login,role,status\nzed,student,gone\n") << false
                                        << QStringList{"line 2: unknown status \"gone\" (active or left)"} << 0 << 0
                                        << 5 << "Bobby Ho";
        // One bad line among good ones: the good ones, and a change to bob, are not written either.
        QTest::newRow("every problem, nothing written")
            << header + "zed,Zed,,student,Primary 4,4A,3,1,\nbob,Robert Ho,,student,Primary 4,4A,2,1,\n"
                        ",x,,student,,,,,\nyu,Yu,,teacher,,,,,\nwin,Win,,student,Primary 9,9Z,x,,\n"
            << false
            << QStringList{"line 4: the login is missing", "line 5: unknown role \"teacher\" (student, staff or admin)",
                           "line 6: the class number \"x\" is not a number"}
            << 0 << 0 << 5 << "Bobby Ho";
    }
    void importRoster() {
        QFETCH(QByteArray, file);
        QFETCH(bool, dryRun);
        QFETCH(QStringList, problems);
        QFETCH(int, added);
        QFETCH(int, updated);
        QFETCH(int, usersAfter);
        QFETCH(QString, bobName);
        const QString hashBefore = db->one("SELECT pw_hash FROM users WHERE user_name = 'cat'").value(0).toString();
        const roster::Report r = roster::importCsv(*db, s.school(), file, dryRun, QStringLiteral("test"));
        QCOMPARE(r.problems, problems);
        QCOMPARE(int(r.added.size()), added);
        QCOMPARE(int(r.updated.size()), updated);
        QCOMPARE(r.written, problems.isEmpty() && !dryRun && added + updated > 0);
        QCOMPARE(users(), usersAfter);
        QCOMPARE(db->one("SELECT name_en FROM users WHERE user_name = 'bob'").value(0).toString(), bobName);
        for (const auto& [login, pw] : r.madePasswords)
            passwords.insert(login, pw);
        if (QByteArray(QTest::currentDataTag()) == "good file") {
            QCOMPARE(int(r.madePasswords.size()), 2); // amy and bob; cat and mrwu brought theirs
            passwords.insert(QStringLiteral("cat"), QStringLiteral("catpassword1"));
            passwords.insert(QStringLiteral("mrwu"), QStringLiteral("teacherpass1"));
            const Row cat = db->one("SELECT u.name_en, u.identity, c.name, u.class_num, g.name_en FROM users u "
                                    "JOIN classes c ON c.code = u.class_code JOIN grades g ON g.id = c.grade_id "
                                    "WHERE u.user_name = 'cat'");
            QCOMPARE(cat, (Row{"Chan, Cat", 3, "5A", "1", "Primary 5"}));
            QCOMPARE(db->one("SELECT identity, is_admin FROM users WHERE user_name = 'mrwu'"), (Row{2, 0}));
        } else if (!hashBefore.isEmpty()) {
            // A password the file repeats is not hashed anew.
            QCOMPARE(db->one("SELECT pw_hash FROM users WHERE user_name = 'cat'").value(0).toString(), hashBefore);
        }
    }

    // What an export writes imports again as it is.
    void exportImportsUnchanged() {
        const QByteArray out = roster::exportCsv(*db, s.school());
        QVERIFY(out.startsWith("\xEF\xBB\xBFlogin,name_en,name_tc,role,grade,class,class_no,gender,password,status\n"));
        QVERIFY2(out.contains("cat,\"Chan, Cat\",陳貓,student,Primary 5,5A,1,2,,active\n"), out.constData());
        const roster::Report r = roster::importCsv(*db, s.school(), out, false, QStringLiteral("test"));
        QVERIFY(r.problems.isEmpty());
        QCOMPARE(int(r.unchanged.size()), users());
    }

    void dryRunVerbPrints() {
        QFile f(QDir(s.dir.path()).filePath(QStringLiteral("more.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("login,name_en,role,class,class_no\nbob,Bob Ho,student,4A,2\neve,Eve,student,4A,5\nbad,Bad,pupil,,\n");
        f.close();
        QCOMPARE((*verb)({"import-roster", f.fileName(), "--dry-run"}), 1);
        QVERIFY2(verb->errText.contains("line 4: unknown role \"pupil\""), qPrintable(verb->errText));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("login,name_en,role,class,class_no\nbob,Bob Ho,student,4A,2\neve,Eve,student,4A,5\n");
        f.close();
        QCOMPARE((*verb)({"import-roster", f.fileName(), "--dry-run"}), 0);
        QVERIFY2(verb->outText.contains("would add eve\nwould update bob\ndry run: 1 to add, 1 to update"),
                 qPrintable(verb->outText));
        QCOMPARE(users(), 5);
    }

    // An existing account's role and password change only when the import is allowed to; every
    // such change is listed line by line, the dry run's too, and is in the audit trail. Each row
    // runs on the store the rows before left.
    void roleAndPasswordChanges_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QStringList>("says"); // lines the output holds
        QTest::addColumn<QString>("login");
        QTest::addColumn<Row>("after");        // identity, is_admin, disabled
        QTest::addColumn<QString>("password"); // the one that verifies afterwards
        const QStringList allow{"--allow-role-and-password-changes"};
        const QStringList dryAllow{"--dry-run", "--allow-role-and-password-changes"};
        QTest::newRow("an administrator's login as a student")
            << QByteArray("head,Grace Fung,馮校長,student,,,,,takeover123\n") << QStringList() << 0
            << QStringList{"line 2: head: role admin -> student not made (role and password changes not allowed)",
                           "line 2: head: the file's password not used (role and password changes not allowed)",
                           "0 added, 0 updated, 1 unchanged"}
            << "head" << Row{2, 1, 0} << "newheadpassword";
        QTest::newRow("the same, dry run allowed")
            << QByteArray("head,Grace Fung,馮校長,student,,,,,takeover123\n") << dryAllow << 0
            << QStringList{"would update head", "would change line 2: head: role admin -> student",
                           "would change line 2: head: new password", "dry run: 0 to add, 1 to update"}
            << "head" << Row{2, 1, 0} << "newheadpassword";
        QTest::newRow("staff made administrator with password x")
            << QByteArray("mrwu,Wu Man,胡老師,admin,,,,1,x\n") << allow << 1
            << QStringList{"line 2: The password must have at least 10 characters."} << "mrwu" << Row{2, 0, 0}
            << "teacherpass1";
        QTest::newRow("staff made administrator, allowed")
            << QByteArray("mrwu,Wu Man,胡老師,admin,,,,1,teacherpass2\n") << allow << 0
            << QStringList{"changed line 2: mrwu: role staff -> admin", "changed line 2: mrwu: new password"} << "mrwu"
            << Row{2, 1, 0} << "teacherpass2";
        QTest::newRow("and back, the password repeated")
            << QByteArray("mrwu,Wu Man,胡老師,staff,,,,1,teacherpass2\n") << allow << 0
            << QStringList{"changed line 2: mrwu: role admin -> staff"} << "mrwu" << Row{2, 0, 0} << "teacherpass2";
        QTest::newRow("a leaver") << QByteArray("bob,Bob Ho,何寶,student,Primary 4,4A,2,1,,left\n") << QStringList()
                                  << 0 << QStringList{"updated bob"} << "bob" << Row{3, 0, 1} << QString();
        QTest::newRow("back again") << QByteArray("bob,Bob Ho,何寶,student,Primary 4,4A,2,1,,active\n") << QStringList()
                                    << 0 << QStringList{"updated bob"} << "bob" << Row{3, 0, 0} << QString();
    }
    void roleAndPasswordChanges() {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, flags);
        QFETCH(int, rc);
        QFETCH(QStringList, says);
        QFETCH(QString, login);
        QFETCH(Row, after);
        QFETCH(QString, password);
        QFile f(QDir(s.dir.path()).filePath(QStringLiteral("changes.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("login,name_en,name_tc,role,grade,class,class_no,gender,password,status\n" + rows);
        f.close();
        const QString bobCookie = login == QLatin1String("bob") ? cookieOf(login) : QString();
        QCOMPARE((*verb)(QStringList{"import-roster", f.fileName()} + flags), rc);
        for (const QString& line : says)
            QVERIFY2((verb->outText + verb->errText).contains(line), qPrintable(verb->outText + verb->errText));
        QCOMPARE(db->one("SELECT identity, is_admin, disabled FROM users WHERE user_name = ?1", {login}), after);
        if (!password.isEmpty()) {
            QVERIFY(Password::verify(
                password, db->one("SELECT pw_hash FROM users WHERE user_name = ?1", {login}).value(0).toString()));
            passwords.insert(login, password);
        }
        if (!bobCookie.isEmpty()) // a leaver is signed out (on PostgreSQL, once the server hears of it)
            QTRY_COMPARE_WITH_TIMEOUT(s.server->sessions().find(bobCookie.section(QLatin1Char('='), 1)).has_value(),
                                      !after[2].toInt(), 5000);
    }

    // Each account an import changes has its own row in the trail, with the change.
    void rosterAuditRows() {
        QStringList details;
        for (const auto& r : store::auditTrail(*db, 200))
            if (r.action == QLatin1String("roster account")) details << r.detail;
        for (const char* want :
             {"amy: added as student 4A", "bob: name_en \"Bob Ho\" -> \"Bobby Ho\"",
              "mrwu: role \"staff\" -> \"admin\"; new password", "status left", "bob: status active"})
            QVERIFY2(std::any_of(details.begin(), details.end(),
                                 [&](const QString& d) { return d.contains(QString::fromUtf8(want)); }),
                     want);
        QVERIFY(!details.join(QLatin1Char('\n')).contains(QLatin1String("head:")));
    }

    void disableEndsSessions() {
        const QString cookie = cookieOf(QStringLiteral("cat"));
        QVERIFY(!cookie.isEmpty());
        const QString token = cookie.section(QLatin1Char('='), 1);
        QVERIFY(s.server->sessions().find(token).has_value());
        QCOMPARE((*verb)({"account", "disable", "cat"}), 0);
        // The verb writes through a store connection of its own, as another process would: on
        // PostgreSQL the server hears of it with the store's notification, a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!s.server->sessions().find(token).has_value(), 5000);
        QVERIFY(cookieOf(QStringLiteral("cat")).isEmpty());
        QVERIFY(!findStudentByCode(*db, s.school(), QStringLiteral("cat")).has_value());
        QCOMPARE((*verb)({"account", "enable", "cat"}), 0);
        QVERIFY(!cookieOf(QStringLiteral("cat")).isEmpty());
    }

    void cardCodes() {
        const QString amy = idOf(QStringLiteral("amy"));
        const QString first = store::issueCard(*db, s.school(), amy, QStringLiteral("test"));
        QCOMPARE(first.size(), 20);
        QCOMPARE(findStudentByCode(*db, s.school(), first)->id, amy);
        QCOMPARE(db->one("SELECT COUNT(*) FROM card_codes WHERE code_hash = ?1", {first}).value(0).toInt(),
                 0); // hashed
        const QString second = store::issueCard(*db, s.school(), amy, QStringLiteral("test"));
        QVERIFY(!findStudentByCode(*db, s.school(), first).has_value());
        QCOMPARE(findStudentByCode(*db, s.school(), second.toLower())->id, amy);
        QVERIFY(store::issueCard(*db, s.school(), idOf(QStringLiteral("mrwu")), QStringLiteral("test")).isEmpty());
        QVERIFY(findStudentByCode(*db, s.school(), amy).has_value());
        QCOMPARE((*verb)({"set", "id-codes", "off"}), 0);
        QVERIFY(!findStudentByCode(*db, s.school(), amy).has_value());
        QCOMPARE(findStudentByCode(*db, s.school(), second)->id, amy);
        QCOMPARE((*verb)({"set", "id-codes", "on"}), 0);
    }

    // A backup restored into a fresh data folder holds the same rows.
    void backupRestore() {
        if (ServerFixture::onPostgres()) {
            QCOMPARE((*verb)({"backup", "x.sqlite"}), 1);
            QVERIFY(verb->errText.contains("pg_dump"));
            return;
        }
        const QString file = QDir(s.dir.path()).filePath(QStringLiteral("backup.sqlite"));
        QCOMPARE((*verb)({"backup", file}), 0);
        QCOMPARE((*verb)({"backup", file}), 1); // never over an existing file
        QTemporaryDir fresh;
        auto other = adminverbs::processContext(s.school(), fresh.path(), {});
        QString o, e;
        QTextStream os(&o), es(&e);
        other.out = &os;
        other.err = &es;
        QCOMPARE(adminverbs::run(other, {"restore", QDir(s.dir.path()).filePath(QStringLiteral("more.csv"))}), 1);
        QCOMPARE(adminverbs::run(other, {"restore", file}), 0);
        Db restored(QDir(fresh.path()).filePath(QStringLiteral("schoolgems.sqlite")));
        for (const char* table : {"users", "records", "purchases", "order_events", "award_reversals", "card_codes",
                                  "products", "classes", "grades", "sessions"}) {
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            QCOMPARE(restored.select(sql.constData()), db->select(sql.constData()));
        }
        // The trail as it was, and then the restore itself, written into the store it restored.
        const QList<Row> trail = restored.select("SELECT * FROM audit ORDER BY 1");
        QCOMPARE(trail.mid(0, trail.size() - 1), db->select("SELECT * FROM audit ORDER BY 1"));
        QCOMPARE(trail.last().mid(2), (Row{"command line", "restore", "from backup.sqlite"}));
    }

    void auditTrail() {
        auditHolds(
            {"admin add", "reset password", "import roster", "roster account", "disable", "card printed", "setting"});
    }

    // What an upload may be: PNG or JPEG of at most 12 MB, judged by the sides its header declares
    // before decoding, kept as the shop's square.
    void pictures_data() {
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<QString>("refusal"); // "" when kept
        QTest::newRow("png") << pictureOf("PNG", 120, 80) << "";
        QTest::newRow("jpeg, wide") << pictureOf("JPEG", 900, 300) << "";
        QTest::newRow("png, one pixel high") << pictureOf("PNG", 8001, 1) << "";
        QTest::newRow("gif") << pictureOf("GIF", 50, 50).append("GIF89a") << "Only PNG and JPEG";
        QTest::newRow("bmp") << pictureOf("BMP", 50, 50) << "Only PNG and JPEG";
        QTest::newRow("empty") << QByteArray() << "Choose a picture";
        // 100 MB of bitmap from a file of a few KB, refused before decoding.
        QTest::newRow("png declaring 5000 x 5000")
            << declaring(pictureOf("PNG", 50, 50), 5000, 5000) << "too many pixels (5000 × 5000)";
        QTest::newRow("jpeg declaring 9000 x 6000")
            << declaring(pictureOf("JPEG", 64, 48), 9000, 6000) << "too many pixels (9000 × 6000)";
        QByteArray big = pictureOf("PNG", 10, 10);
        big.append(QByteArray(12 * 1024 * 1024, '\0'));
        QTest::newRow("over 12 MB") << big << "larger than 12 MB";
        QTest::newRow("png header, broken body")
            << QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(100, 'x')) << "cannot be read";
    }
    void pictures() {
        QFETCH(QByteArray, upload);
        QFETCH(QString, refusal);
        const auto r = picture::normalise(upload);
        if (refusal.isEmpty()) {
            QVERIFY(std::holds_alternative<QByteArray>(r));
            const QImage img = QImage::fromData(std::get<QByteArray>(r), "PNG");
            QCOMPARE(img.size(), QSize(picture::kShownSide, picture::kShownSide));
        } else {
            QVERIFY(std::holds_alternative<QString>(r));
            QVERIFY2(std::get<QString>(r).contains(refusal), qPrintable(std::get<QString>(r)));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerAdmin)
#include "test_server_admin.moc"

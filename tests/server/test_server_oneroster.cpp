// A roster from the school's information system: OneRoster CSV packages, made here from the
// standard's column lists, imported one after another over a school the CSV roster started, each
// with what it must leave in the store.
#include "test_server_admin_env.h"
#include "texts/Texts.h"

#include "admin/OneRoster.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include <zip.h>

namespace {
using Files = std::map<QString, QByteArray>;

QByteArray csvOf(const QStringList& header, const QList<QStringList>& rows) {
    QByteArray out = header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const QStringList& r : rows) {
        QStringList cells;
        for (const QString& c : r)
            cells << (c.contains(QLatin1Char(',')) ? QLatin1Char('"') + c + QLatin1Char('"') : c);
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

QByteArray zipOf(const Files& files) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.zip")));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, data] : files) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z); // reads the buffers, which live until here
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The school as its information system has it.
struct User {
    QString id, username, given, family, role, org, enabled, email, status, prefGiven, prefFamily;
    User(QString i, QString u, QString g, QString f, QString r, QString o = QStringLiteral("sch1"),
         QString en = QStringLiteral("true"), QString e = {}, QString st = {}, QString pg = {}, QString pf = {})
        : id(i), username(u), given(g), family(f), role(r), org(o), enabled(en), email(e), status(st), prefGiven(pg),
          prefFamily(pf) {}
};
struct School {
    QList<User> users;
    QList<std::pair<QString, QString>> enrollments; // user, class
    QStringList schools = {QStringLiteral("sch1")};
};

School base() {
    School s;
    s.users = {
        {"u1", "amy", "Amy", "Lam", "student", "sch1", "true", "Amy@School.example", {}, "美美", "林"},
        {"u2", "bob", "Bob", "Ho", "student"},
        {"u3", "cat", "Cat", "Chan", "student"},
        {"u4", "dan", "Dan", "Yip", "student"},
        {"t1", "mrwu", "Man", "Wu", "teacher", "sch1", "true", "wu@school.example"},
        {"a1", "head", "Grace", "Fung", "administrator"},
        {"a2", "ivy", "Ivy", "Ng", "administrator"},
        {"p1", "parent1", "Pat", "Lam", "parent"},
        {"u9", "eve", "Eve", "Lee", "student", "sch2"},
    };
    s.enrollments = {{"u1", "c4a"}, {"u2", "c4a"}, {"u3", "c5a"}, {"u4", "c4b"}, {"t1", "c4a"}, {"u1", "m4"}};
    return s;
}

// The package: 1.1 keeps each user's role and orgs in users.csv, 1.2 in roles.csv.
Files packageOf(const School& s, const QString& version = QStringLiteral("1.1"), bool delta = false) {
    const QString mode = delta ? QStringLiteral("delta") : QStringLiteral("bulk");
    Files f;
    f["manifest.csv"] =
        csvOf({"propertyName", "value"}, {{"manifest.version", "1.0"},
                                          {"oneroster.version", version},
                                          {"file.academicSessions", "absent"},
                                          {"file.categories", "absent"},
                                          {"file.classes", mode},
                                          {"file.courses", "absent"},
                                          {"file.demographics", "absent"},
                                          {"file.enrollments", mode},
                                          {"file.orgs", "bulk"},
                                          {"file.users", mode},
                                          {"file.roles", version == QLatin1String("1.2") ? mode : "absent"},
                                          {"source.systemName", "Test SIS"}});
    QList<QStringList> orgs = {{"d1", "", "", "District", "district", "D1", ""}};
    for (const QString& id : s.schools)
        orgs.append({id, "", "", "School " + id, "school", id.toUpper(), "d1"});
    orgs.append({"dept1", "", "", "Office", "department", "", "sch1"});
    f["orgs.csv"] =
        csvOf({"sourcedId", "status", "dateLastModified", "name", "type", "identifier", "parentSourcedId"}, orgs);
    QList<QStringList> users, roles;
    for (const User& u : s.users) {
        if (version == QLatin1String("1.1")) {
            users.append({u.id, u.status, "", u.enabled, u.org, u.role, u.username, "", u.given, u.family, "", "",
                          u.email, "", "", "", u.role == QLatin1String("student") ? "04" : "", ""});
        } else {
            users.append({u.id, u.status, "",          u.enabled, u.username,   "",    u.given, u.family,
                          "",   "",       u.email,     "",        "",           "",    "",      "",
                          "",   "",       u.prefGiven, "",        u.prefFamily, u.org, ""});
            roles.append({"r" + u.id, "", "", u.id, "primary", u.role, "", "", u.org, ""});
        }
    }
    if (version == QLatin1String("1.1"))
        f["users.csv"] = csvOf({"sourcedId", "status", "dateLastModified", "enabledUser", "orgSourcedIds", "role",
                                "username", "userIds", "givenName", "familyName", "middleName", "identifier", "email",
                                "sms", "phone", "agentSourcedIds", "grades", "password"},
                               users);
    else {
        f["users.csv"] = csvOf({"sourcedId",
                                "status",
                                "dateLastModified",
                                "enabledUser",
                                "username",
                                "userIds",
                                "givenName",
                                "familyName",
                                "middleName",
                                "identifier",
                                "email",
                                "sms",
                                "phone",
                                "agentSourcedIds",
                                "grades",
                                "password",
                                "userMasterIdentifier",
                                "resourceSourcedIds",
                                "preferredGivenName",
                                "preferredMiddleName",
                                "preferredFamilyName",
                                "primaryOrgSourcedId",
                                "pronouns"},
                               users);
        f["roles.csv"] = csvOf({"sourcedId", "status", "dateLastModified", "userSourcedId", "roleType", "role",
                                "beginDate", "endDate", "orgSourcedId", "userProfileSourcedId"},
                               roles);
    }
    const QStringList classHeader = {"sourcedId",       "status",    "dateLastModified", "title",    "grades",
                                     "courseSourcedId", "classCode", "classType",        "location", "schoolSourcedId",
                                     "termSourcedIds",  "subjects",  "subjectCodes",     "periods"};
    f["classes.csv"] = csvOf(classHeader, {{"c4a", "", "", "Class 4A", "04", "k1", "4A", "homeroom", "", "sch1", "t1"},
                                           {"c4b", "", "", "4B", "04", "k1", "", "homeroom", "", "sch1", "t1"},
                                           {"c5a", "", "", "Class 5A", "05", "k1", "5A", "homeroom", "", "sch1", "t1"},
                                           {"m4", "", "", "Maths 4", "04", "k2", "M4", "scheduled", "", "sch1", "t1"}});
    QList<QStringList> enr;
    int n = 0;
    for (const auto& [user, cls] : s.enrollments) {
        const bool teacher = user.startsWith(QLatin1Char('t'));
        enr.append(
            {QStringLiteral("e%1").arg(++n), "", "", cls, "sch1", user, teacher ? "teacher" : "student", "", "", ""});
    }
    f["enrollments.csv"] = csvOf({"sourcedId", "status", "dateLastModified", "classSourcedId", "schoolSourcedId",
                                  "userSourcedId", "role", "primary", "beginDate", "endDate"},
                                 enr);
    return f;
}

struct Case {
    const char* name;
    std::function<Files()> package;
    std::function<void(oneroster::Options&)> options;
    QStringList problems; // each must be among the report's; any at all and nothing may be written
    QStringList added = {}, updated = {}, moved = {}, disabled = {};
    // SQL answering one text, and the text, once the import ran.
    QList<std::pair<const char*, QString>> after = {};
};

Files withFile(Files f, const QString& name, const QByteArray& data) {
    f[name] = data;
    return f;
}
} // namespace

class TestServerOneRoster : public QObject, public AdminEnv {
    Q_OBJECT

    QString fingerprint() {
        QByteArray all;
        for (const Row& r : db->select("SELECT user_name, COALESCE(external_id, ''), COALESCE(email, ''), disabled, "
                                       "COALESCE(class_code, ''), name_en, name_tc, is_admin FROM users ORDER BY id"))
            for (const QVariant& v : r)
                all += v.toString().toUtf8() + '\x1f';
        return QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex());
    }
    QString answer(const char* sql) {
        QStringList out;
        for (const Row& r : db->select(sql)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        QVERIFY(openSchool()); // head, amy and bob (4A), cat (5A), mrwu: none with an external id yet
    }

    // Each package runs on the store the ones before left.
    void packages() {
        const auto good = [] { return packageOf(base()); };
        const auto noOptions = [](oneroster::Options&) {};
        const auto dry = [](oneroster::Options& o) { o.roster.dryRun = true; };
        const QList<Case> cases = {
            {"good bulk, dry run",
             good,
             dry,
             {},
             {"dan", "ivy"},
             {"amy", "bob", "cat", "mrwu", "head"},
             {},
             {},
             {{"SELECT COUNT(*) FROM users WHERE external_id IS NOT NULL", "0"}}},
            {"good bulk",
             good,
             noOptions,
             {},
             {"dan", "ivy"},
             {"amy", "bob", "cat", "mrwu", "head"},
             {},
             {},
             {{"SELECT u.user_name, u.external_id, u.email, c.name, g.name_en FROM users u JOIN classes c ON "
               "c.code = u.class_code JOIN grades g ON g.id = c.grade_id WHERE u.user_name IN ('amy', 'dan') ORDER BY "
               "u.user_name",
               "amy|u1|amy@school.example|4A|Primary 4;dan|u4||4B|04"},
              // Names from the system; the Chinese name the school's roster gave stays.
              {"SELECT name_en, name_tc FROM users WHERE user_name = 'amy'", "Amy Lam|林美"},
              // The administrator stays one; ivy, the system's administrator, is staff without the tick.
              {"SELECT user_name, identity, is_admin FROM users WHERE user_name IN ('head', 'ivy') ORDER BY user_name",
               "head|2|1;ivy|2|0"},
              {"SELECT COUNT(*) FROM users WHERE user_name IN ('parent1', 'eve')", "0"}}},
            {"re-import unchanged", good, noOptions, {}, {}, {}, {}, {}, {}},
            {"moved between classes, login renamed",
             [] {
                 School s = base();
                 s.users[0].username = QStringLiteral("amy.lam");
                 s.enrollments[1] = {QStringLiteral("u2"), QStringLiteral("c4b")};
                 return packageOf(s);
             },
             noOptions,
             {},
             {},
             {"amy.lam", "bob"},
             {"bob: 4A -> 4B"},
             {},
             {{"SELECT user_name, external_id FROM users WHERE external_id IN ('u1', 'u2') ORDER BY external_id",
               "amy.lam|u1;bob|u2"}}},
            {"a missing user disabled",
             [] {
                 School s = base();
                 s.users[0].username = QStringLiteral("amy.lam");
                 s.enrollments[1] = {QStringLiteral("u2"), QStringLiteral("c4b")};
                 s.users.removeAt(2); // cat
                 s.enrollments.removeAt(2);
                 s.users[3].enabled = QStringLiteral("false"); // mrwu
                 return packageOf(s);
             },
             noOptions,
             {},
             {},
             {"mrwu", "cat"},
             {},
             {"mrwu", "cat"},
             {{"SELECT user_name, disabled FROM users WHERE user_name IN ('cat', 'mrwu', 'head') ORDER BY user_name",
               "cat|1;head|0;mrwu|1"}}},
            {"a delta: a leaver, a newcomer, a move without the student",
             [] {
                 School s;
                 s.users = {{"u4", "dan", "Dan", "Yip", "student", "sch1", "true", {}, "tobedeleted"},
                            {"u5", "fay", "Fay", "Ko", "student", "sch1", "true", "fay@school.example", "active"}};
                 s.enrollments = {{"u5", "c5a"}, {"u2", "c4a"}};
                 return packageOf(s, QStringLiteral("1.1"), true);
             },
             noOptions,
             {},
             {"fay"},
             {"dan", "bob"},
             {"bob: 4B -> 4A"},
             {"dan"},
             {{"SELECT u.user_name, u.disabled, c.name FROM users u JOIN classes c ON c.code = u.class_code WHERE "
               "u.user_name IN ('bob', 'dan', 'fay', 'amy.lam') ORDER BY u.user_name",
               "amy.lam|0|4A;bob|0|4A;dan|1|4B;fay|0|5A"}}},
            {"1.2, Chinese names from the preferred names, administrators",
             [] {
                 School s = base();
                 s.users[0].username = QStringLiteral("amy.lam");
                 s.users.removeAt(2);
                 s.users[3].enabled = QStringLiteral("false");
                 s.users[2].status = QStringLiteral("tobedeleted"); // only a delta reads it
                 s.users.append({"u5", "fay", "Fay", "Ko", "student", "sch1", "true", "fay@school.example"});
                 s.enrollments = {{"u1", "c4a"}, {"u2", "c4a"}, {"u5", "c5a"}, {"u4", "c4b"}};
                 Files f = packageOf(s, QStringLiteral("1.2"));
                 return f;
             },
             [](oneroster::Options& o) {
                 o.chineseFromPreferred = true;
                 o.administrators = true;
                 o.roster.allowRoleAndPasswordChanges = true;
                 o.org = QStringLiteral("sch1");
             },
             {},
             {},
             {"amy.lam", "dan", "ivy"},
             {},
             {},
             {{"SELECT name_tc FROM users WHERE user_name = 'amy.lam'", "林美美"},
              {"SELECT disabled FROM users WHERE user_name = 'dan'", "0"},
              {"SELECT is_admin FROM users WHERE user_name = 'ivy'", "1"}}},
            // Broken packages: every problem named by file and line, nothing written.
            {"not a zip", [] { return Files{}; }, noOptions, {"the package is not a zip file. 檔案不是 zip 壓縮檔。"}},
            {"no manifest",
             [] {
                 Files f = packageOf(base());
                 f.erase(QStringLiteral("manifest.csv"));
                 return f;
             },
             noOptions,
             {"manifest.csv: not in the package; a OneRoster CSV package has one. "
              "壓縮檔內沒有 manifest.csv，並非 OneRoster 名冊。"}},
            {"a file named in another case",
             [] {
                 Files f = packageOf(base());
                 f[QStringLiteral("Users.csv")] = f[QStringLiteral("users.csv")];
                 f.erase(QStringLiteral("users.csv"));
                 return f;
             },
             noOptions,
             {"manifest.csv line 11: users.csv is listed but not in the package"}},
            {"a manifest value",
             [] {
                 Files f = packageOf(base());
                 f[QStringLiteral("manifest.csv")].replace("file.classes,bulk", "file.classes,full");
                 return f;
             },
             noOptions,
             {"manifest.csv line 6: file.classes is \"full\" (absent, bulk or delta)"}},
            {"a column missing",
             [] {
                 Files f = packageOf(base());
                 f[QStringLiteral("users.csv")].replace(",username,", ",login,");
                 return f;
             },
             noOptions,
             {"users.csv line 1: the column \"username\" is missing"}},
            {"a bad line in each file",
             [] {
                 School s = base();
                 s.users[1].enabled = QStringLiteral("yes");
                 s.users[3].username = QStringLiteral("amy");
                 s.users[4].email = QStringLiteral("amy@school.example");
                 s.users[5].given = QString(120, QLatin1Char('x'));
                 s.enrollments.append({QStringLiteral("u2"), QStringLiteral("c9")});
                 Files f = packageOf(s);
                 f[QStringLiteral("classes.csv")] += "c4a,,,Again,04,k1,4A,homeroom,,sch1,t1,,,\r\n";
                 return f;
             },
             noOptions,
             {"classes.csv line 6: the sourcedId c4a appears twice",
              "enrollments.csv line 8: the class c9 is not in classes.csv",
              "users.csv line 3: enabledUser is \"yes\" (true or false)",
              "users.csv line 5: the login amy appears more than once",
              "users.csv line 6: the e-mail address amy@school.example appears more than once",
              "users.csv line 7: the name_en is longer than 100 characters"}},
            {"a CSV that does not close",
             [] {
                 return withFile(packageOf(base()), QStringLiteral("orgs.csv"), "sourcedId,name,type\r\n\"d1,x,y\r\n");
             },
             noOptions,
             {"orgs.csv line 2: a quoted field is not closed"}},
            {"two schools and no choice",
             [] {
                 School s = base();
                 s.schools << QStringLiteral("sch2");
                 return packageOf(s);
             },
             noOptions,
             {"orgs.csv: 2 schools (sch1, sch2) and none is clearly this one; name the school's org (its sourcedId)"}},
        };
        for (const Case& c : cases) {
            oneroster::Options o;
            o.roster.actor = QStringLiteral("test");
            c.options(o);
            const QString before = fingerprint();
            const Files files = c.package();
            const roster::Report r =
                oneroster::importPackage(*db, s.school(), files.empty() ? QByteArray("not a zip") : zipOf(files), o);
            // Each problem as its English half: the Chinese follows it on the same line.
            QStringList english;
            for (const QString& p : r.problems)
                english << texts::split(p).en;
            for (const QString& p : c.problems)
                QVERIFY2(english.contains(texts::split(p).en),
                         qPrintable(c.name + QStringLiteral(": ") + english.join(" / ")));
            if (!c.problems.isEmpty()) {
                QCOMPARE(r.problems.size(), c.problems.size());
                QCOMPARE(fingerprint(), before);
                continue;
            }
            QVERIFY2(r.problems.isEmpty(), qPrintable(c.name + QStringLiteral(": ") + r.problems.join(" / ")));
            auto same = [&](QStringList got, QStringList want, const char* what) {
                got.sort();
                want.sort();
                QVERIFY2(got == want, qPrintable(QStringLiteral("%1, %2: %3").arg(c.name, what, got.join(", "))));
            };
            same(r.added, c.added, "added");
            same(r.updated, c.updated, "updated");
            same(r.moved, c.moved, "moved");
            same(r.disabled, c.disabled, "disabled");
            if (o.roster.dryRun) QCOMPARE(fingerprint(), before);
            QCOMPARE(int(r.madePasswords.size()), o.roster.dryRun ? 0 : int(c.added.size()));
            for (const auto& [sql, want] : c.after)
                QVERIFY2(answer(sql) == want, qPrintable(QStringLiteral("%1: %2").arg(c.name, answer(sql))));
        }
    }

    // The verb prints the dry run's moves and leavers; the console's second form says the same.
    void verbAndConsole() {
        School sc = base();
        sc.users[0].username = QStringLiteral("amy.lam");
        sc.users.removeAt(1); // bob
        sc.enrollments.removeAt(1);
        const QByteArray zip = zipOf(packageOf(sc));
        QFile f(QDir(s.dir.path()).filePath(QStringLiteral("sis.zip")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zip);
        f.close();
        QCOMPARE((*verb)({"import-oneroster", f.fileName(), "--dry-run", "--org", "sch1"}), 0);
        QVERIFY2(verb->outText.contains("would disable bob\n"), qPrintable(verb->outText));
        const Browser b = browserOf(QStringLiteral("head"));
        const HttpAnswer a =
            b.upload("/admin/roster/oneroster",
                     {{"file", zip.toStdString(), "sis.zip", "application/zip"}, {"dry_run", "1", "", ""}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("would disable bob"), a.body.constData());
        QCOMPARE(db->one("SELECT disabled FROM users WHERE user_name = 'bob'").value(0).toInt(), 0);
        // The CSV roster's e-mail column, unique in the school.
        const roster::Report r = roster::importCsv(
            *db, s.school(), "login,role,email\nbob,student,amy@school.example\n", false, QStringLiteral("test"));
        QCOMPARE(r.problems.size(), 1);
        QCOMPARE(texts::split(r.problems[0]).en,
                 QStringLiteral("line 2: the e-mail address amy@school.example is the account amy.lam's"));
    }
};

QTEST_GUILESS_MAIN(TestServerOneRoster)
#include "test_server_oneroster.moc"

#include "admin/OneRoster.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreSchool.h"

#include <QHash>
#include <QSet>

#include <zip.h>

#include <memory>

namespace oneroster {
namespace {
// One of the package's tables: its rows with the lines they start on, columns by header name.
struct Table {
    QString file;
    bool present = false;
    QList<roster::CsvRecord> rows; // without the header
    QHash<QString, int> col;
    QString get(const roster::CsvRecord& r, const char* name) const {
        const int i = col.value(QLatin1String(name), -1);
        return i >= 0 && i < r.fields.size() ? r.fields[i].trimmed() : QString();
    }
    bool has(const char* name) const { return col.contains(QLatin1String(name)); }
    QString at(const roster::CsvRecord& r) const { return QStringLiteral("%1 line %2").arg(file).arg(r.line); }
};

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The package's files by name, exactly as the standard spells them; what is not there is absent.
std::optional<QHash<QString, QByteArray>> unzip(const QByteArray& data, const QStringList& names,
                                                QStringList& problems) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        problems << QStringLiteral("the package cannot be read");
        return std::nullopt;
    }
    std::unique_ptr<zip_t, ZipCloser> z(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(src);
        problems << QStringLiteral("the package is not a zip file. 檔案不是 zip 壓縮檔。");
        return std::nullopt;
    }
    QHash<QString, QByteArray> out;
    qint64 total = 0;
    for (const QString& name : names) {
        const zip_int64_t i = zip_name_locate(z.get(), name.toUtf8().constData(), 0);
        if (i < 0) continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            problems << QStringLiteral("%1: cannot be read from the package").arg(name);
            continue;
        }
        // The sizes the zip claims are checked before anything is unpacked, and the bytes read
        // are never more than that.
        total += qint64(st.size);
        if (qint64(st.size) > kMaxFileBytes || total > kMaxPackageBytes) {
            problems << QStringLiteral("%1: larger than the %2 MB an import reads").arg(name).arg(kMaxFileBytes >> 20);
            return std::nullopt;
        }
        zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
        if (n != zip_int64_t(st.size)) {
            problems << QStringLiteral("%1: cannot be read from the package").arg(name);
            continue;
        }
        out.insert(name, bytes);
    }
    return out;
}

Table readTable(const QHash<QString, QByteArray>& files, const QString& file, const QStringList& required,
                QStringList& problems) {
    Table t;
    t.file = file;
    const auto f = files.constFind(file);
    if (f == files.cend()) return t;
    t.present = true;
    QStringList parseProblems;
    QList<roster::CsvRecord> recs = roster::parseCsv(*f, parseProblems);
    for (const QString& p : parseProblems)
        problems << file + QLatin1Char(' ') + p;
    if (!parseProblems.isEmpty()) return t;
    if (recs.isEmpty()) {
        problems << QStringLiteral("%1 line 1: the file has no header row").arg(file);
        return t;
    }
    const roster::CsvRecord header = recs.takeFirst();
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        if (t.col.contains(name))
            problems << QStringLiteral("%1 line %2: column \"%3\" appears twice").arg(file).arg(header.line).arg(name);
        t.col.insert(name, i);
    }
    for (const QString& need : required)
        if (!t.col.contains(need))
            problems << QStringLiteral("%1 line %2: the column \"%3\" is missing").arg(file).arg(header.line).arg(need);
    for (const roster::CsvRecord& r : recs)
        if (!std::all_of(r.fields.begin(), r.fields.end(), [](const QString& s) { return s.trimmed().isEmpty(); }))
            t.rows.append(r);
    return t;
}

QString firstOf(const QString& list) {
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts).value(0).trimmed();
}

QStringList listOf(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}
} // namespace

roster::Report importPackage(Db& db, const QString& school, const QByteArray& zip, const Options& opt) {
    roster::Report rep;
    QStringList& problems = rep.problems;
    static const QStringList kFiles = {"manifest.csv", "orgs.csv",        "users.csv",           "roles.csv",
                                       "classes.csv",  "enrollments.csv", "academicSessions.csv"};
    const auto files = unzip(zip, kFiles, problems);
    if (!files || !problems.isEmpty()) return rep;

    // The manifest says which files the package has and whether each is a full list or changes.
    const Table manifest = readTable(*files, QStringLiteral("manifest.csv"), {"propertyName", "value"}, problems);
    if (!manifest.present) {
        problems << QStringLiteral("manifest.csv: not in the package; a OneRoster CSV package has one. "
                                   "壓縮檔內沒有 manifest.csv，並非 OneRoster 名冊。");
        return rep;
    }
    if (!problems.isEmpty()) return rep;
    QHash<QString, QString> mode; // file name -> bulk | delta
    QString version;
    for (const roster::CsvRecord& r : manifest.rows) {
        const QString prop = manifest.get(r, "propertyName"), value = manifest.get(r, "value");
        if (prop == QLatin1String("oneroster.version")) {
            version = value;
            if (value != QLatin1String("1.1") && value != QLatin1String("1.2"))
                problems << QStringLiteral("%1: OneRoster version \"%2\" (1.1 or 1.2 are read)")
                                .arg(manifest.at(r), value.left(16));
        } else if (prop.startsWith(QLatin1String("file."))) {
            const QString file = prop.mid(5) + QStringLiteral(".csv");
            if (value != QLatin1String("absent") && value != QLatin1String("bulk") && value != QLatin1String("delta"))
                problems << QStringLiteral("%1: %2 is \"%3\" (absent, bulk or delta)")
                                .arg(manifest.at(r), prop.left(64), value.left(16));
            else if (value != QLatin1String("absent"))
                mode.insert(file, value);
            if (mode.contains(file) && kFiles.contains(file) && !files->contains(file))
                problems << QStringLiteral("%1: %2 is listed but not in the package").arg(manifest.at(r), file);
        }
    }
    if (version.isEmpty()) problems << QStringLiteral("manifest.csv: no oneroster.version");
    if (!mode.contains(QStringLiteral("users.csv")))
        problems << QStringLiteral("manifest.csv: the package has no users (file.users absent)");
    if (!problems.isEmpty()) return rep;
    const bool delta = mode.value(QStringLiteral("users.csv")) == QLatin1String("delta");
    // A file the manifest calls absent is not read even when it is there.
    QHash<QString, QByteArray> listed;
    for (auto it = files->cbegin(); it != files->cend(); ++it)
        if (mode.contains(it.key())) listed.insert(it.key(), it.value());

    const Table orgs = readTable(listed, QStringLiteral("orgs.csv"), {"sourcedId", "name", "type"}, problems);
    const Table users =
        readTable(listed, QStringLiteral("users.csv"), {"sourcedId", "username", "givenName", "familyName"}, problems);
    // 1.1 has each user's role and orgs in users.csv; 1.2 moved them to roles.csv.
    const bool rolesInUsers = users.has("role");
    const Table roles = rolesInUsers ? Table{}
                                     : readTable(listed, QStringLiteral("roles.csv"),
                                                 {"userSourcedId", "role", "orgSourcedId"}, problems);
    if (users.present && !rolesInUsers && !roles.present)
        problems << QStringLiteral("users.csv: no role column, and no roles.csv");
    if (users.present && rolesInUsers && !users.has("orgSourcedIds"))
        problems << QStringLiteral("users.csv line 1: the column \"orgSourcedIds\" is missing");
    const Table classes = readTable(listed, QStringLiteral("classes.csv"),
                                    {"sourcedId", "title", "classType", "schoolSourcedId"}, problems);
    const Table enrollments = readTable(listed, QStringLiteral("enrollments.csv"),
                                        {"sourcedId", "classSourcedId", "userSourcedId", "role"}, problems);
    if (classes.present != enrollments.present)
        problems << QStringLiteral("manifest.csv: classes.csv and enrollments.csv come together");
    if (!problems.isEmpty()) return rep;
    auto deleted = [&](const Table& t, const roster::CsvRecord& r) {
        return delta && t.get(r, "status").compare(QLatin1String("tobedeleted"), Qt::CaseInsensitive) == 0;
    };

    // The school's org.
    QString org = opt.org;
    if (!org.isEmpty()) {
        if (orgs.present && std::none_of(orgs.rows.begin(), orgs.rows.end(),
                                         [&](const roster::CsvRecord& r) { return orgs.get(r, "sourcedId") == org; }))
            problems << QStringLiteral("orgs.csv: no org has the sourcedId %1").arg(org.left(64));
    } else if (!orgs.present) {
        problems << QStringLiteral("orgs.csv: not in the package; name the school's org (its sourcedId)");
    } else {
        const auto names = store::schoolNames(db, school, school);
        QStringList schools, matching;
        for (const roster::CsvRecord& r : orgs.rows) {
            if (orgs.get(r, "type").compare(QLatin1String("school"), Qt::CaseInsensitive) != 0 || deleted(orgs, r))
                continue;
            const QString id = orgs.get(r, "sourcedId");
            schools << id;
            for (const QString& mine : {school, names ? names->nameEn : QString(), names ? names->nameTc : QString()})
                if (!mine.isEmpty() && (orgs.get(r, "name") == mine || orgs.get(r, "identifier") == mine))
                    matching << id;
        }
        matching.removeDuplicates();
        if (schools.size() == 1)
            org = schools.first();
        else if (matching.size() == 1)
            org = matching.first();
        else
            problems << QStringLiteral("orgs.csv: %1 schools (%2) and none is clearly this one; name the school's org "
                                       "(its sourcedId)")
                            .arg(schools.size())
                            .arg(schools.mid(0, 10).join(QStringLiteral(", ")).left(400));
    }
    if (!problems.isEmpty()) return rep;

    // Each user's role at the school.
    QHash<QString, QString> roleOf;
    if (rolesInUsers) {
        for (const roster::CsvRecord& r : users.rows)
            if (listOf(users.get(r, "orgSourcedIds")).contains(org))
                roleOf.insert(users.get(r, "sourcedId"), users.get(r, "role"));
    } else {
        for (const roster::CsvRecord& r : roles.rows) {
            if (roles.get(r, "orgSourcedId") != org || deleted(roles, r)) continue;
            const QString user = roles.get(r, "userSourcedId");
            // A user's primary role wins over a secondary one.
            if (!roleOf.contains(user) || roles.get(r, "roleType") == QLatin1String("primary"))
                roleOf.insert(user, roles.get(r, "role"));
        }
    }

    // The school's homeroom classes, and the one each student is in.
    struct Class {
        QString name, grade;
    };
    QHash<QString, Class> homerooms;
    QSet<QString> classIds;
    for (const roster::CsvRecord& r : classes.rows) {
        const QString id = classes.get(r, "sourcedId");
        if (classIds.contains(id))
            problems << QStringLiteral("%1: the sourcedId %2 appears twice").arg(classes.at(r), id);
        classIds.insert(id);
        if (classes.get(r, "classType") != QLatin1String("homeroom") || classes.get(r, "schoolSourcedId") != org ||
            deleted(classes, r))
            continue;
        // The short code the school calls the class by, where the system has one.
        const QString code = classes.get(r, "classCode");
        homerooms.insert(id, Class{code.isEmpty() ? classes.get(r, "title") : code, firstOf(classes.get(r, "grades"))});
    }
    QSet<QString> userIds;
    for (const roster::CsvRecord& r : users.rows)
        userIds.insert(users.get(r, "sourcedId"));
    const QHash<QString, store::RosterEntry> have = store::rosterAccounts(db, school);
    QHash<QString, QString> loginOfExternal;
    for (const store::RosterEntry& e : have)
        if (!e.externalId.isEmpty()) loginOfExternal.insert(e.externalId, e.login);
    QHash<QString, QString> homeroomOf; // user -> class id
    for (const roster::CsvRecord& r : enrollments.rows) {
        const QString cls = enrollments.get(r, "classSourcedId"), user = enrollments.get(r, "userSourcedId");
        if (!classIds.contains(cls)) {
            problems << QStringLiteral("%1: the class %2 is not in classes.csv").arg(enrollments.at(r), cls.left(64));
            continue;
        }
        if (!userIds.contains(user) && (!delta || !loginOfExternal.contains(user))) {
            problems << QStringLiteral("%1: the user %2 is not in users.csv").arg(enrollments.at(r), user.left(64));
            continue;
        }
        if (!homerooms.contains(cls) || enrollments.get(r, "role") != QLatin1String("student") ||
            deleted(enrollments, r))
            continue;
        if (homeroomOf.contains(user) && homeroomOf[user] != cls)
            problems << QStringLiteral("%1: the student %2 is in two homeroom classes").arg(enrollments.at(r), user);
        homeroomOf.insert(user, cls);
    }

    QList<roster::SourceLine> lines;
    QSet<QString> seen;
    for (const roster::CsvRecord& r : users.rows) {
        const QString id = users.get(r, "sourcedId");
        roster::SourceLine l;
        l.where = users.at(r);
        if (id.isEmpty()) {
            problems << l.where + QStringLiteral(": the sourcedId is missing");
            continue;
        }
        if (seen.contains(id)) problems << l.where + QStringLiteral(": the sourcedId %1 appears twice").arg(id);
        seen.insert(id);
        const QString role = roleOf.value(id);
        // Parents, aides and whoever is not of this school are no accounts here.
        if (role != QLatin1String("student") && role != QLatin1String("teacher") &&
            role != QLatin1String("administrator"))
            continue;
        const QString enabled = users.get(r, "enabledUser").toLower();
        if (!enabled.isEmpty() && enabled != QLatin1String("true") && enabled != QLatin1String("false")) {
            problems << l.where + QStringLiteral(": enabledUser is \"%1\" (true or false)").arg(enabled.left(16));
            continue;
        }
        const bool gone = enabled == QLatin1String("false") || deleted(users, r);
        const auto old = loginOfExternal.constFind(id);
        const store::RosterEntry* account = old == loginOfExternal.cend() ? nullptr : &*have.constFind(*old);
        if (gone && !account) continue; // nothing to disable, and no account to make for a leaver
        const QString username = users.get(r, "username");
        if (username.isEmpty()) {
            problems << l.where + QStringLiteral(": the username is missing");
            continue;
        }
        l.fields.insert(QStringLiteral("external_id"), id);
        l.fields.insert(QStringLiteral("login"), username);
        l.fields.insert(QStringLiteral("name_en"),
                        (users.get(r, "givenName") + QLatin1Char(' ') + users.get(r, "familyName")).trimmed());
        if (opt.chineseFromPreferred) {
            const QString tc = users.get(r, "preferredFamilyName") + users.get(r, "preferredGivenName");
            if (!tc.isEmpty()) l.fields.insert(QStringLiteral("name_tc"), tc);
        }
        if (users.has("email")) l.fields.insert(QStringLiteral("email"), users.get(r, "email"));
        if (!users.get(r, "password").isEmpty()) l.fields.insert(QStringLiteral("password"), users.get(r, "password"));
        l.fields.insert(QStringLiteral("status"), gone ? QStringLiteral("left") : QStringLiteral("active"));
        // An administrator of the console stays one unless the system makes them a student.
        const bool wasAdmin = account && account->role == QLatin1String("admin");
        l.fields.insert(QStringLiteral("role"),
                        role == QLatin1String("student")                                             ? "student"
                        : (role == QLatin1String("administrator") && opt.administrators) || wasAdmin ? "admin"
                                                                                                     : "staff");
        if (role == QLatin1String("student") && enrollments.present) {
            const auto h = homeroomOf.constFind(id);
            if (h != homeroomOf.cend()) {
                const Class& c = homerooms[*h];
                l.fields.insert(QStringLiteral("class"), c.name);
                l.fields.insert(QStringLiteral("grade"), c.grade.isEmpty() ? firstOf(users.get(r, "grades")) : c.grade);
            } else if (!delta) {
                l.fields.insert(QStringLiteral("class"), QString());
            }
        }
        lines.append(l);
    }
    // A delta may move a student without listing the student again.
    if (delta)
        for (auto it = homeroomOf.cbegin(); it != homeroomOf.cend(); ++it) {
            if (userIds.contains(it.key())) continue;
            roster::SourceLine l;
            l.where = QStringLiteral("enrollments.csv");
            const Class& c = homerooms[it.value()];
            l.fields.insert(QStringLiteral("external_id"), it.key());
            l.fields.insert(QStringLiteral("class"), c.name);
            l.fields.insert(QStringLiteral("grade"), c.grade);
            lines.append(l);
        }
    roster::Options ro = opt.roster;
    ro.classKeepsGrade = true; // the system's grade codes do not rename the store's grades
    const QString missing = delta ? QString() : QStringLiteral("users.csv");
    if (!problems.isEmpty()) {
        // The lines' own problems too, so one round of fixes is enough; nothing is written.
        ro.dryRun = true;
        ro.allowRoleAndPasswordChanges = false;
        problems += roster::importLines(db, school, lines, ro, missing).problems;
        return rep;
    }
    return roster::importLines(db, school, lines, ro, missing);
}

} // namespace oneroster

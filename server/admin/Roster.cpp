#include "admin/Roster.h"

#include "admin/Csv.h"

#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <future>
#include <thread>

namespace roster {
namespace {
const QStringList kColumns = {"login", "name_en",  "name_tc", "role",    "grade",
                              "class", "class_no", "gender",  "password"};

// A cell without the spaces around it; what an export neutralised reads back as it was.
QString cellText(const QString& raw) {
    return csv::readText(raw.trimmed());
}

// Password derivations are slow by design: a big roster's run on every core.
QStringList hashAll(const QStringList& passwords) {
    const int n = int(passwords.size());
    QStringList out(n);
    const int workers = std::max(1, std::min<int>(n, int(std::thread::hardware_concurrency())));
    std::vector<std::future<void>> jobs;
    for (int w = 0; w < workers && n > 0; ++w)
        jobs.push_back(std::async(std::launch::async, [&, w] {
            for (int i = w; i < n; i += workers)
                out[i] = Password::hash(passwords[i]);
        }));
    for (auto& j : jobs)
        j.get();
    return out;
}

bool allDigits(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

QString randomPassword() {
    // No look-alike letters or digits: it is read off a printed report.
    static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY23456789";
    QString out;
    for (int i = 0; i < 14; ++i)
        out += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return out;
}

QList<CsvRecord> parseCsv(const QByteArray& raw, QStringList& problems) {
    QByteArray file = raw;
    if (file.startsWith("\xEF\xBB\xBF")) file = file.mid(3);
    // Each line is decoded on its own, so a bad byte is reported with its line.
    QString text;
    int lineNo = 1;
    for (const QByteArray& line : file.split('\n')) {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString l = dec.decode(line);
        if (dec.hasError()) problems << QStringLiteral("line %1: not UTF-8 text").arg(lineNo);
        if (lineNo > 1) text += QLatin1Char('\n');
        text += l;
        ++lineNo;
    }
    if (!problems.isEmpty()) return {};
    QList<CsvRecord> out;
    CsvRecord cur{1, {}};
    QString field;
    bool quoted = false, anything = false;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = anything = true;
        } else if (c == QLatin1Char(',')) {
            cur.fields << field;
            field.clear();
            anything = true;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // CRLF: the \n ends the record
        } else if (c == QLatin1Char('\n')) {
            cur.fields << field;
            if (anything || !field.isEmpty()) out << cur;
            field.clear();
            anything = false;
            cur = CsvRecord{++line, {}};
        } else {
            field += c;
            anything = true;
        }
    }
    if (quoted) problems << QStringLiteral("line %1: a quoted field is not closed").arg(cur.line);
    if (anything || !field.isEmpty()) {
        if (field.endsWith(QLatin1Char('\r'))) field.chop(1);
        cur.fields << field;
        out << cur;
    }
    return out;
}

Report importCsv(Db& db, const QString& school, const QByteArray& file, bool dryRun, const QString& actor,
                 const QString& fileName) {
    Report rep;
    const QList<CsvRecord> records = parseCsv(file, rep.problems);
    if (!rep.problems.isEmpty()) return rep;
    if (records.isEmpty()) {
        rep.problems << QStringLiteral("line 1: the file has no header row");
        return rep;
    }
    // Columns by name, in any order.
    QHash<QString, int> col;
    const CsvRecord& header = records.first();
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed().toLower();
        if (!kColumns.contains(name))
            rep.problems << QStringLiteral("line %1: unknown column \"%2\"").arg(header.line).arg(name);
        else if (col.contains(name))
            rep.problems << QStringLiteral("line %1: column \"%2\" appears twice").arg(header.line).arg(name);
        else
            col.insert(name, i);
    }
    for (const char* need : {"login", "role"})
        if (!col.contains(QLatin1String(need)))
            rep.problems
                << QStringLiteral("line %1: the column \"%2\" is missing").arg(header.line).arg(QLatin1String(need));
    if (!rep.problems.isEmpty()) return rep;

    const QHash<QString, store::RosterEntry> have = store::rosterAccounts(db, school);
    // Classes as the store has them, with their grades, and as the file names them.
    QHash<QString, QString> gradeOfClass;
    for (const store::RosterEntry& e : have)
        if (!e.className.isEmpty()) gradeOfClass.insert(e.className, e.grade);
    QSet<QString> seen;
    struct Line {
        int line;
        store::RosterEntry entry;
        QString password;
        bool exists;
    };
    QList<Line> lines;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        auto get = [&](const char* name) {
            const int i = col.value(QLatin1String(name), -1);
            return i >= 0 && i < rec.fields.size() ? cellText(rec.fields[i]) : QString();
        };
        const int before = int(rep.problems.size());
        auto problem = [&](const QString& what) {
            rep.problems << QStringLiteral("line %1: %2").arg(rec.line).arg(what);
        };
        if (rec.fields.size() > header.fields.size())
            problem(QStringLiteral("more fields than the header has columns"));
        store::RosterEntry e;
        e.login = get("login");
        e.nameEn = get("name_en");
        e.nameTc = get("name_tc");
        e.role = get("role").toLower();
        e.grade = get("grade");
        e.className = get("class");
        e.classNo = get("class_no");
        e.gender = get("gender");
        const QString password = col.contains(QStringLiteral("password")) ? get("password") : QString();
        if (e.login.isEmpty())
            problem(QStringLiteral("the login is missing"));
        else if (seen.contains(e.login))
            problem(QStringLiteral("the login %1 appears more than once").arg(e.login));
        seen.insert(e.login);
        if (e.role != QLatin1String("student") && e.role != QLatin1String("staff") && e.role != QLatin1String("admin"))
            problem(QStringLiteral("unknown role \"%1\" (student, staff or admin)").arg(e.role));
        if (!allDigits(e.classNo)) problem(QStringLiteral("the class number \"%1\" is not a number").arg(e.classNo));
        if (!e.className.isEmpty()) {
            const auto g = gradeOfClass.constFind(e.className);
            if (g == gradeOfClass.cend()) {
                if (e.grade.isEmpty())
                    problem(QStringLiteral("the class %1 is new and needs a grade").arg(e.className));
                else
                    gradeOfClass.insert(e.className, e.grade);
            } else if (e.grade.isEmpty()) {
                e.grade = *g;
            } else if (*g != e.grade) {
                problem(QStringLiteral("the class %1 belongs to the grade %2, not %3").arg(e.className, *g, e.grade));
            }
        }
        if (e.nameEn.isEmpty() && e.nameTc.isEmpty())
            e.nameEn = e.nameTc = e.login;
        else if (e.nameEn.isEmpty())
            e.nameEn = e.nameTc;
        else if (e.nameTc.isEmpty())
            e.nameTc = e.nameEn;
        if (int(rep.problems.size()) == before) lines.append(Line{rec.line, e, password, have.contains(e.login)});
    }
    if (!rep.problems.isEmpty()) return rep;

    // Which lines change something, and which passwords are new.
    QList<store::RosterWrite> adds, updates;
    QStringList toHash;
    QList<QPair<bool, qsizetype>> hashTarget; // (an add, index)
    for (const Line& l : lines) {
        if (!l.exists) {
            QString pw = l.password;
            if (pw.isEmpty()) {
                pw = randomPassword();
                rep.madePasswords.append({l.entry.login, pw});
            }
            toHash << pw;
            hashTarget.append({true, adds.size()});
            adds.append(store::RosterWrite{l.entry, {}});
            rep.added << l.entry.login;
            continue;
        }
        const store::RosterEntry& old = have[l.entry.login];
        const bool newPassword = !l.password.isEmpty() && !Password::verify(l.password, old.passwordHash);
        if (old.sameAs(l.entry) && !newPassword) {
            rep.unchanged << l.entry.login;
            continue;
        }
        if (newPassword) {
            toHash << l.password;
            hashTarget.append({false, updates.size()});
        }
        updates.append(store::RosterWrite{l.entry, {}});
        rep.updated << l.entry.login;
    }
    if (dryRun) {
        rep.madePasswords.clear(); // nothing is made on a dry run
        return rep;
    }
    const QStringList hashes = hashAll(toHash);
    for (qsizetype i = 0; i < hashes.size(); ++i)
        (hashTarget[i].first ? adds : updates)[hashTarget[i].second].passwordHash = hashes[i];
    if (adds.isEmpty() && updates.isEmpty()) return rep;
    store::applyRoster(db, school, adds, updates, actor, fileName);
    rep.written = true;
    return rep;
}

QByteArray exportCsv(Db& db, const QString& school) {
    csv::Writer w;
    w.row(QList<csv::Cell>(kColumns.cbegin(), kColumns.cend()));
    for (const store::RosterEntry& e : store::rosterInOrder(db, school))
        w.row({e.login, e.nameEn, e.nameTc, e.role, e.grade, e.className, e.classNo, e.gender, QString()});
    return w.bytes();
}

} // namespace roster

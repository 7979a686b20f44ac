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
#include <atomic>
#include <future>
#include <sched.h>
#include <thread>

namespace roster {
namespace {
const QStringList kColumns = {"login", "name_en",  "name_tc", "role",     "grade",
                              "class", "class_no", "gender",  "password", "status"};

// A cell without the spaces around it; what an export neutralised reads back as it was.
QString cellText(const QString& raw) {
    return csv::readText(raw.trimmed());
}

// The cores this process may run on: its affinity, which a service unit or taskset narrows, not
// the machine's count.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Password derivations are slow by design: a big roster's run on every core the process may use,
// each worker taking the next line as it finishes the last, so one slow core holds up nobody.
// Password itself caps how many run together, so memory stays bounded whatever the roster's size.
template <class Fn> void inParallel(qsizetype n, Fn fn) {
    const int workers = std::max(1, std::min({int(n), usableCores(), Password::kMaxParallel}));
    std::atomic<qsizetype> next{0};
    std::vector<std::future<void>> jobs;
    for (int w = 0; w < workers && n > 0; ++w)
        jobs.push_back(std::async(std::launch::async, [&] {
            for (qsizetype i = next++; i < n; i = next++)
                fn(i);
        }));
    for (auto& j : jobs)
        j.get();
}

QStringList hashAll(const QStringList& passwords) {
    QStringList out(passwords.size());
    inParallel(passwords.size(), [&](qsizetype i) { out[i] = Password::hash(passwords[i]); });
    return out;
}

// Control characters (NUL, tabs, line breaks, C1) would end up in names on every page and file.
bool hasControl(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        const auto cat = c.category();
        return cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
    });
}

bool allDigits(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

QString randomPassword() {
    // No look-alike letters or digits: it is read off a printed report.
    static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY23456789";
    constexpr quint32 kLetters = sizeof kAlphabet - 1;
    // One draw from the system's source for the whole password (one draw a letter was most of a
    // large import's own time); words past the last whole run of the alphabet are drawn again, so
    // every letter stays equally likely.
    constexpr quint32 kLimit = quint32(0x100000000ull / kLetters * kLetters - 1);
    quint32 words[32];
    QString out;
    while (out.size() < 14) {
        QRandomGenerator::system()->fillRange(words);
        for (quint32 w : words)
            if (w <= kLimit && out.size() < 14) out += QLatin1Char(kAlphabet[w % kLetters]);
    }
    return out;
}

QList<CsvRecord> parseCsv(const QByteArray& raw, QStringList& problems) {
    QByteArray file = raw;
    if (file.startsWith("\xEF\xBB\xBF")) file = file.mid(3);
    // Each line is decoded on its own, so the first bad byte is reported with its line. A file in
    // another encoding fails on most lines: one message says what to do instead of one a line.
    QString text;
    int lineNo = 1, firstBad = 0;
    for (const QByteArray& line : file.split('\n')) {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString l = dec.decode(line);
        if (dec.hasError() && !firstBad) firstBad = lineNo;
        if (lineNo > 1) text += QLatin1Char('\n');
        text += l;
        ++lineNo;
    }
    if (firstBad) {
        problems << QStringLiteral("line %1: the file is not UTF-8 text. In the spreadsheet, save it with \"Save As\" "
                                   "and the file type \"CSV UTF-8 (Comma delimited) (*.csv)\". "
                                   "檔案不是 UTF-8 文字：請在試算表以「另存新檔」儲存為「CSV UTF-8（逗號分隔）」。")
                        .arg(firstBad);
        return {};
    }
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
    Options o;
    o.dryRun = dryRun;
    o.actor = actor;
    o.fileName = fileName;
    return importCsv(db, school, file, o);
}

Report importCsv(Db& db, const QString& school, const QByteArray& file, const Options& opt) {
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
            rep.problems << QStringLiteral("line %1: unknown column \"%2\"").arg(header.line).arg(name.left(kMaxName));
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
        // A spreadsheet's empty rows (",,,,,,,,") are no account.
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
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
        // Each field's characters and length first: nothing below quotes a field that failed here.
        static const struct {
            const char* column;
            int max;
        } kFields[] = {{"login", kMaxLogin},    {"name_en", kMaxName}, {"name_tc", kMaxName},
                       {"role", kMaxShort},     {"grade", kMaxGrade},  {"class", kMaxClass},
                       {"class_no", kMaxShort}, {"gender", kMaxShort}, {"password", Password::kMaxLength},
                       {"status", kMaxShort}};
        for (const auto& f : kFields) {
            const QString v = get(f.column);
            if (hasControl(v))
                problem(QStringLiteral("the %1 has a control character").arg(QLatin1String(f.column)));
            else if (v.size() > f.max)
                problem(QStringLiteral("the %1 is longer than %2 characters").arg(QLatin1String(f.column)).arg(f.max));
        }
        if (int(rep.problems.size()) != before) continue;
        store::RosterEntry e;
        e.login = get("login");
        e.nameEn = get("name_en");
        e.nameTc = get("name_tc");
        e.role = get("role").toLower();
        e.grade = get("grade");
        e.className = get("class");
        e.classNo = get("class_no");
        e.gender = get("gender");
        const QString status = get("status").toLower();
        const QString password = get("password");
        const auto old = have.constFind(e.login);
        const bool exists = old != have.cend();
        // A column the file leaves out keeps what an existing account has: a file of logins and
        // roles only changes no one's name or class.
        if (exists) {
            const auto keep = [&](const char* column, QString& field, const QString& was) {
                if (!col.contains(QLatin1String(column))) field = was;
            };
            keep("name_en", e.nameEn, old->nameEn);
            keep("name_tc", e.nameTc, old->nameTc);
            keep("role", e.role, old->role);
            keep("grade", e.grade, old->grade);
            keep("class", e.className, old->className);
            keep("class_no", e.classNo, old->classNo);
            keep("gender", e.gender, old->gender);
        }
        if (e.login.isEmpty())
            problem(QStringLiteral("the login is missing"));
        else if (seen.contains(e.login))
            problem(QStringLiteral("the login %1 appears more than once").arg(e.login));
        seen.insert(e.login);
        if (e.role != QLatin1String("student") && e.role != QLatin1String("staff") && e.role != QLatin1String("admin"))
            problem(QStringLiteral("unknown role \"%1\" (student, staff or admin)").arg(e.role));
        if (status.isEmpty())
            e.disabled = exists && old->disabled; // no status: as it is
        else if (status == QLatin1String("active") || status == QLatin1String("left"))
            e.disabled = status == QLatin1String("left");
        else
            problem(QStringLiteral("unknown status \"%1\" (active or left)").arg(status));
        if (exists && !opt.actorLogin.isEmpty() && e.login == opt.actorLogin &&
            (e.role != old->role || e.disabled != old->disabled))
            problem(QStringLiteral("the file changes the role or status of %1, the account importing it").arg(e.login));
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
        // The rule every password path follows, for the role the account has after the import.
        const bool keepsRole = exists && !opt.allowRoleAndPasswordChanges;
        const QString roleAfter = keepsRole ? old->role : e.role;
        if (!password.isEmpty())
            if (auto why = Password::refusal(password, roleAfter == QLatin1String("student"))) problem(*why);
        if (e.nameEn.isEmpty() && e.nameTc.isEmpty())
            e.nameEn = e.nameTc = e.login;
        else if (e.nameEn.isEmpty())
            e.nameEn = e.nameTc;
        else if (e.nameTc.isEmpty())
            e.nameTc = e.nameEn;
        if (int(rep.problems.size()) == before) lines.append(Line{rec.line, e, password, exists});
    }
    if (!rep.problems.isEmpty()) return rep;

    // Which file passwords differ from the stored ones: a derivation each, so only when they may
    // be used, and several at once.
    QList<bool> passwordDiffers(lines.size(), false);
    if (opt.allowRoleAndPasswordChanges)
        inParallel(lines.size(), [&](qsizetype i) {
            const Line& l = lines[i];
            if (l.exists && !l.password.isEmpty())
                passwordDiffers[i] = !Password::verify(l.password, have[l.entry.login].passwordHash);
        });

    // Which lines change something, and which passwords are new.
    QList<store::RosterWrite> adds, updates;
    QStringList toHash;
    QList<QPair<bool, qsizetype>> hashTarget; // (an add, index)
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line l = lines[i];
        store::RosterEntry& e = l.entry;
        if (!l.exists) {
            QString pw = l.password;
            if (pw.isEmpty()) {
                pw = randomPassword();
                rep.madePasswords.append({e.login, pw});
            }
            toHash << pw;
            hashTarget.append({true, adds.size()});
            adds.append(store::RosterWrite{e,
                                           {},
                                           QStringLiteral("added as %1%2%3")
                                               .arg(e.role, e.className.isEmpty() ? QString() : " " + e.className,
                                                    e.disabled ? QStringLiteral(", left") : QString())});
            rep.added << e.login;
            continue;
        }
        const store::RosterEntry& old = have[e.login];
        const QString at = QStringLiteral("line %1: %2: ").arg(l.line).arg(e.login);
        if (e.role != old.role) {
            const QString what = QStringLiteral("role %1 -> %2").arg(old.role, e.role);
            if (opt.allowRoleAndPasswordChanges) {
                rep.roleAndPasswordChanges << at + what;
            } else {
                rep.notAllowed << at + what + QStringLiteral(" not made (role and password changes not allowed)");
                e.role = old.role;
            }
        }
        bool newPassword = false;
        if (!l.password.isEmpty()) {
            if (!opt.allowRoleAndPasswordChanges) {
                rep.notAllowed << at + QStringLiteral("the file's password not used (role and password changes not "
                                                      "allowed)");
            } else if (passwordDiffers[i]) {
                newPassword = true;
                rep.roleAndPasswordChanges << at + QStringLiteral("new password");
            }
        }
        if (old.sameAs(e) && old.disabled == e.disabled && !newPassword) {
            rep.unchanged << e.login;
            continue;
        }
        // What the audit trail keeps of the change: each field, before and after.
        QStringList change;
        auto field = [&](const char* name, const QString& was, const QString& now) {
            if (was != now) change << QStringLiteral("%1 \"%2\" -> \"%3\"").arg(QLatin1String(name), was, now);
        };
        field("name_en", old.nameEn, e.nameEn);
        field("name_tc", old.nameTc, e.nameTc);
        field("role", old.role, e.role);
        field("grade", old.grade, e.grade);
        field("class", old.className, e.className);
        field("class_no", old.classNo, e.classNo);
        field("gender", old.gender, e.gender);
        if (old.disabled != e.disabled)
            change << (e.disabled ? QStringLiteral("status left") : QStringLiteral("status active"));
        if (newPassword) {
            change << QStringLiteral("new password");
            toHash << l.password;
            hashTarget.append({false, updates.size()});
        }
        updates.append(store::RosterWrite{e, {}, change.join(QStringLiteral("; "))});
        rep.updated << e.login;
    }
    if (opt.dryRun) {
        rep.madePasswords.clear(); // nothing is made on a dry run
        return rep;
    }
    const QStringList hashes = hashAll(toHash);
    for (qsizetype i = 0; i < hashes.size(); ++i)
        (hashTarget[i].first ? adds : updates)[hashTarget[i].second].passwordHash = hashes[i];
    if (adds.isEmpty() && updates.isEmpty()) return rep;
    store::applyRoster(db, school, adds, updates, opt.actor, opt.fileName);
    rep.written = true;
    return rep;
}

QByteArray exportCsv(Db& db, const QString& school) {
    csv::Writer w;
    w.row(QList<csv::Cell>(kColumns.cbegin(), kColumns.cend()));
    for (const store::RosterEntry& e : store::rosterInOrder(db, school))
        w.row({e.login, e.nameEn, e.nameTc, e.role, e.grade, e.className, e.classNo, e.gender, QString(),
               e.disabled ? "left" : "active"});
    return w.bytes();
}

} // namespace roster

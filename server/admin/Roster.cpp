#include "admin/Roster.h"

#include "admin/Csv.h"

#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "texts/Texts.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <future>
#include <sched.h>
#include <thread>

namespace roster {
namespace {
const QStringList kColumns = {"login",    "name_en", "name_tc",  "role",   "grade",    "class",
                              "class_no", "gender",  "password", "status", "rankings", "email"};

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

// Where a line is, in both languages: "line 3" as "第 3 行", "users.csv line 3" as "第 3 行（users.csv）".
texts::Text whereText(const QString& where) {
    static const QRegularExpression line(QStringLiteral("^(.*?)\\s*line (\\d+)$"));
    const auto m = line.match(where);
    if (!m.hasMatch()) return {where, where};
    const QString file = m.captured(1);
    // The Chinese starts with its own words, so the two halves part where they should.
    return {where, QStringLiteral("第 %1 行").arg(m.captured(2)) +
                       (file.isEmpty() ? QString() : QStringLiteral("（%1）").arg(file))};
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
        problems << texts::both("roster.line", {firstBad, texts::text("roster.not_utf8")});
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
    if (quoted) problems << texts::both("roster.line", {cur.line, texts::text("roster.quote_open")});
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
        rep.problems << texts::both("roster.line", {1, texts::text("roster.no_header")});
        return rep;
    }
    // Columns by name, in any order.
    QHash<QString, int> col;
    const CsvRecord& header = records.first();
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed().toLower();
        if (!kColumns.contains(name))
            rep.problems << texts::both("roster.line",
                                        {header.line, texts::text("roster.unknown_column", {name.left(kMaxName)})});
        else if (col.contains(name))
            rep.problems << texts::both("roster.line", {header.line, texts::text("roster.column_twice", {name})});
        else
            col.insert(name, i);
    }
    for (const char* need : {"login", "role"})
        if (!col.contains(QLatin1String(need)))
            rep.problems << texts::both("roster.line",
                                        {header.line, texts::text("roster.column_missing", {QLatin1String(need)})});
    if (!rep.problems.isEmpty()) return rep;

    QList<SourceLine> lines;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        // A spreadsheet's empty rows (",,,,,,,,") are no account.
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        SourceLine l;
        l.where = QStringLiteral("line %1").arg(rec.line);
        if (rec.fields.size() > header.fields.size()) l.problems << texts::text("roster.too_many_fields").both();
        // A column the header leaves out is no word of the file's: an existing account keeps what
        // it has there (a file of logins and roles changes no one's name or class).
        for (const QString& name : kColumns) {
            const int i = col.value(name, -1);
            if (i < 0) continue;
            l.fields.insert(name, i < rec.fields.size() ? cellText(rec.fields[i]) : QString());
        }
        lines.append(l);
    }
    return importLines(db, school, lines, opt);
}

Report importLines(Db& db, const QString& school, const QList<SourceLine>& source, const Options& opt,
                   const QString& disableMissingFrom) {
    Report rep;
    const QHash<QString, store::RosterEntry> have = store::rosterAccounts(db, school);
    // Classes as the store has them, with their grades, and as the file names them.
    QHash<QString, QString> gradeOfClass;
    QHash<QString, QString> loginOfExternal, loginOfEmail;
    for (const store::RosterEntry& e : have) {
        if (!e.className.isEmpty()) gradeOfClass.insert(e.className, e.grade);
        if (!e.externalId.isEmpty()) loginOfExternal.insert(e.externalId, e.login);
        if (!e.email.isEmpty()) loginOfEmail.insert(e.email, e.login);
    }
    QSet<QString> seen, seenExternal, seenEmail, matched;
    struct Line {
        QString where;
        store::RosterEntry entry;
        QString password;
        QString oldLogin; // the account it updates; "" for a new one
    };
    QList<Line> lines;
    for (const SourceLine& src : source) {
        const int before = int(rep.problems.size());
        // "line 3: ..." in English, then "第 3 行：..." in Chinese.
        const texts::Text where = whereText(src.where);
        auto problem = [&](const texts::Text& what) {
            rep.problems << texts::Text{where.en + QStringLiteral(": ") + what.en,
                                        where.tc + QStringLiteral("：") + what.tc}
                                .both();
        };
        for (const QString& p : src.problems)
            problem(texts::split(p));
        // Each field's characters and length first: nothing below quotes a field that failed here.
        static const struct {
            const char* column;
            int max;
        } kFields[] = {{"login", kMaxLogin},
                       {"name_en", kMaxName},
                       {"name_tc", kMaxName},
                       {"role", kMaxShort},
                       {"grade", kMaxGrade},
                       {"class", kMaxClass},
                       {"class_no", kMaxShort},
                       {"gender", kMaxShort},
                       {"password", Password::kMaxLength},
                       {"status", kMaxShort},
                       {"rankings", kMaxShort},
                       {"email", kMaxEmail},
                       {"external_id", kMaxExternalId}};
        for (const auto& f : kFields) {
            const QString v = src.fields.value(QLatin1String(f.column));
            if (hasControl(v))
                problem(texts::text("roster.control_character", {QLatin1String(f.column)}));
            else if (v.size() > f.max)
                problem(texts::text("roster.too_long", {QLatin1String(f.column), f.max}));
        }
        if (int(rep.problems.size()) != before) continue;
        auto given = [&](const char* name) { return src.fields.contains(QLatin1String(name)); };
        auto get = [&](const char* name) { return src.fields.value(QLatin1String(name)); };
        QString login = get("login");
        const QString externalId = get("external_id");
        // A line that names the account only by the system's id (a class move in a delta).
        if (!given("login") && !externalId.isEmpty()) {
            login = loginOfExternal.value(externalId);
            if (login.isEmpty()) {
                problem(texts::text("roster.id_unknown", {externalId}));
                continue;
            }
        }
        // The account the line is: by the school system's id where it has one, so a renamed login
        // is the same person; an account made before the system's first import is taken by login.
        const store::RosterEntry* old = nullptr;
        if (!externalId.isEmpty()) {
            if (seenExternal.contains(externalId)) problem(texts::text("roster.id_twice", {externalId}));
            seenExternal.insert(externalId);
            const auto byId = loginOfExternal.constFind(externalId);
            const auto byLogin = have.constFind(login);
            if (byId != loginOfExternal.cend())
                old = &*have.constFind(*byId);
            else if (byLogin != have.cend() && byLogin->externalId.isEmpty())
                old = &*byLogin;
            else if (byLogin != have.cend())
                problem(texts::text("roster.login_other_person", {login, byLogin->externalId}));
        } else if (const auto h = have.constFind(login); h != have.cend()) {
            old = &*h;
        }
        if (old && old->login != login && have.contains(login))
            problem(texts::text("roster.new_login_taken", {login, old->login}));
        if (old) matched.insert(old->login);
        const bool exists = old != nullptr;
        store::RosterEntry e;
        auto keep = [&](const char* name, QString store::RosterEntry::*field) {
            return given(name) ? get(name) : exists ? old->*field : QString();
        };
        e.login = login;
        e.externalId = keep("external_id", &store::RosterEntry::externalId);
        e.nameEn = keep("name_en", &store::RosterEntry::nameEn);
        e.nameTc = keep("name_tc", &store::RosterEntry::nameTc);
        e.role = keep("role", &store::RosterEntry::role).toLower();
        e.className = keep("class", &store::RosterEntry::className);
        // A seat number the line does not give stays only while the student stays in the class.
        e.classNo = given("class_no")                         ? get("class_no")
                    : exists && e.className == old->className ? old->classNo
                                                              : QString();
        e.grade = given("grade") ? get("grade") : QString();
        e.gender = keep("gender", &store::RosterEntry::gender);
        e.email = keep("email", &store::RosterEntry::email).toLower();
        const QString status = get("status").toLower();
        const QString rankings = get("rankings").toLower();
        const QString password = get("password");
        if (e.login.isEmpty())
            problem(texts::text("roster.login_missing"));
        else if (seen.contains(e.login))
            problem(texts::text("roster.login_twice", {e.login}));
        seen.insert(e.login);
        if (e.role != QLatin1String("student") && e.role != QLatin1String("staff") && e.role != QLatin1String("admin"))
            problem(texts::text("roster.unknown_role", {e.role}));
        if (status.isEmpty())
            e.disabled = exists && old->disabled; // no status: as it is
        else if (status == QLatin1String("active") || status == QLatin1String("left"))
            e.disabled = status == QLatin1String("left");
        else
            problem(texts::text("roster.unknown_status", {status}));
        // Whether the student shows on other students' rankings; no value: as it is.
        if (rankings.isEmpty())
            e.onRankings = !exists || old->onRankings;
        else if (rankings == QLatin1String("yes") || rankings == QLatin1String("no"))
            e.onRankings = rankings == QLatin1String("yes");
        else
            problem(texts::text("roster.unknown_rankings", {rankings}));
        if (exists && !opt.actorLogin.isEmpty() && old->login == opt.actorLogin) {
            if (e.role != old->role || e.disabled != old->disabled)
                problem(texts::text("roster.own_account", {old->login}));
            else if (e.login != old->login)
                problem(texts::text("roster.own_login", {old->login}));
        }
        if (!allDigits(e.classNo)) problem(texts::text("roster.class_no_not_number", {e.classNo}));
        if (!e.email.isEmpty()) {
            const qsizetype at = e.email.indexOf(QLatin1Char('@'));
            if (at <= 0 || at != e.email.lastIndexOf(QLatin1Char('@')) || at == e.email.size() - 1 ||
                e.email.contains(QLatin1Char(' ')))
                problem(texts::text("roster.email_bad", {e.email}));
            else if (seenEmail.contains(e.email))
                problem(texts::text("roster.email_twice", {e.email}));
            else if (const QString owner = loginOfEmail.value(e.email);
                     !owner.isEmpty() && (!exists || owner != old->login))
                problem(texts::text("roster.email_taken", {e.email, owner}));
            seenEmail.insert(e.email);
        }
        if (!e.className.isEmpty()) {
            const auto g = gradeOfClass.constFind(e.className);
            if (g == gradeOfClass.cend()) {
                if (e.grade.isEmpty())
                    problem(texts::text("roster.class_needs_grade", {e.className}));
                else
                    gradeOfClass.insert(e.className, e.grade);
            } else if (e.grade.isEmpty() || opt.classKeepsGrade) {
                e.grade = *g;
            } else if (*g != e.grade) {
                problem(texts::text("roster.class_other_grade", {e.className, *g, e.grade}));
            }
        }
        // The rule every password path follows, for the role the account has after the import.
        const bool keepsRole = exists && !opt.allowRoleAndPasswordChanges;
        const QString roleAfter = keepsRole ? old->role : e.role;
        if (!password.isEmpty())
            if (auto why = Password::refusal(password, roleAfter == QLatin1String("student")))
                problem(texts::split(*why));
        if (e.nameEn.isEmpty() && e.nameTc.isEmpty())
            e.nameEn = e.nameTc = e.login;
        else if (e.nameEn.isEmpty())
            e.nameEn = e.nameTc;
        else if (e.nameTc.isEmpty())
            e.nameTc = e.nameEn;
        if (int(rep.problems.size()) == before)
            lines.append(Line{src.where, e, password, exists ? old->login : QString()});
    }
    // A full list from the school's system leaves out whoever is no longer at the school: their
    // accounts are disabled, their history kept.
    if (!disableMissingFrom.isEmpty())
        for (const store::RosterEntry& e : have) {
            if (e.externalId.isEmpty() || matched.contains(e.login) || e.disabled) continue;
            if (e.login == opt.actorLogin) {
                rep.problems << texts::both("roster.importer_missing", {disableMissingFrom, e.login});
                continue;
            }
            store::RosterEntry gone = e;
            gone.disabled = true;
            lines.append(Line{disableMissingFrom, gone, {}, e.login});
        }
    if (!rep.problems.isEmpty()) return rep;

    // Which file passwords differ from the stored ones: a derivation each, so only when they may
    // be used, and several at once.
    QList<bool> passwordDiffers(lines.size(), false);
    if (opt.allowRoleAndPasswordChanges)
        inParallel(lines.size(), [&](qsizetype i) {
            const Line& l = lines[i];
            if (!l.oldLogin.isEmpty() && !l.password.isEmpty())
                passwordDiffers[i] = !Password::verify(l.password, have[l.oldLogin].passwordHash);
        });

    // Which lines change something, and which passwords are new.
    QList<store::RosterWrite> adds, updates;
    QStringList toHash;
    QList<QPair<bool, qsizetype>> hashTarget; // (an add, index)
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line l = lines[i];
        store::RosterEntry& e = l.entry;
        if (l.oldLogin.isEmpty()) {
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
                                                    e.disabled ? QStringLiteral(", left") : QString()),
                                           {}});
            rep.added << e.login;
            continue;
        }
        const store::RosterEntry& old = have[l.oldLogin];
        // "line 2: amy: ..." in English, then "第 2 行：amy：..." in Chinese.
        const texts::Text where = whereText(l.where);
        auto at = [&](const texts::Text& what) {
            return texts::Text{where.en + QStringLiteral(": ") + e.login + QStringLiteral(": ") + what.en,
                               where.tc + QStringLiteral("：") + e.login + QStringLiteral("：") + what.tc}
                .both();
        };
        if (e.role != old.role) {
            if (opt.allowRoleAndPasswordChanges) {
                rep.roleAndPasswordChanges << at(texts::text("roster.role_to", {old.role, e.role}));
            } else {
                rep.notAllowed << at(texts::text("roster.role_not_made", {old.role, e.role}));
                e.role = old.role;
            }
        }
        bool newPassword = false;
        if (!l.password.isEmpty()) {
            if (!opt.allowRoleAndPasswordChanges) {
                rep.notAllowed << at(texts::text("roster.password_unused"));
            } else if (passwordDiffers[i]) {
                newPassword = true;
                rep.roleAndPasswordChanges << at(texts::text("roster.password_new"));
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
        field("login", old.login, e.login);
        field("name_en", old.nameEn, e.nameEn);
        field("name_tc", old.nameTc, e.nameTc);
        field("role", old.role, e.role);
        field("grade", old.grade, e.grade);
        field("class", old.className, e.className);
        field("class_no", old.classNo, e.classNo);
        field("gender", old.gender, e.gender);
        field("email", old.email, e.email);
        field("external_id", old.externalId, e.externalId);
        if (old.onRankings != e.onRankings)
            change << (e.onRankings ? QStringLiteral("rankings yes") : QStringLiteral("rankings no"));
        if (old.disabled != e.disabled)
            change << (e.disabled ? QStringLiteral("status left") : QStringLiteral("status active"));
        if (old.className != e.className)
            rep.moved << QStringLiteral("%1: %2 -> %3")
                             .arg(e.login, old.className.isEmpty() ? QStringLiteral("(no class)") : old.className,
                                  e.className.isEmpty() ? QStringLiteral("(no class)") : e.className);
        if (!old.disabled && e.disabled) rep.disabled << e.login;
        if (newPassword) {
            change << QStringLiteral("new password");
            toHash << l.password;
            hashTarget.append({false, updates.size()});
        }
        updates.append(
            store::RosterWrite{e, {}, change.join(QStringLiteral("; ")), old.login == e.login ? QString() : old.login});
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
               e.disabled ? "left" : "active", e.onRankings ? "yes" : "no", e.email});
    return w.bytes();
}

} // namespace roster

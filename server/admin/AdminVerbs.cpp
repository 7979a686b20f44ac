#include "admin/AdminVerbs.h"

#include "admin/Roster.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace adminverbs {
namespace {
QTextStream& out(Context& c) { return *c.out; }
QTextStream& err(Context& c) { return *c.err; }

int bad(Context& c, const char* usage) {
    err(c) << "usage: schoolgems-server [--data DIR] [--database URL] " << usage << "\n";
    err(c).flush();
    return 2;
}

// The value after `name` in args, taking both out of the list.
std::optional<QString> takeOption(QStringList& args, const char* name) {
    const qsizetype i = args.indexOf(QLatin1String(name));
    if (i < 0 || i + 1 >= args.size()) return std::nullopt;
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

bool takeFlag(QStringList& args, const char* name) { return args.removeAll(QLatin1String(name)) > 0; }

bool isDate(const QString& d) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return d.isEmpty() || re.match(d).hasMatch();
}

QString csv(const QString& v) {
    if (!v.contains(QRegularExpression(QStringLiteral("[,\"\\r\\n]")))) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvLine(const QStringList& fields) {
    QStringList q;
    for (const QString& f : fields) q << csv(f);
    return q.join(QLatin1Char(',')) + QLatin1Char('\n');
}

std::optional<QString> newPassword(Context& c) {
    const auto pw = c.readSecret(QStringLiteral("New password: "));
    if (!pw) {
        err(c) << "schoolgems-server: no password on standard input\n";
        return std::nullopt;
    }
    if (pw->size() < kMinPasswordLength) {
        err(c) << "schoolgems-server: the password must have at least " << kMinPasswordLength << " characters\n";
        return std::nullopt;
    }
    return pw;
}

std::optional<QString> staffId(Context& c, const QString& login) {
    const auto u = findUserByName(c.db(), c.school, login);
    if (!u || u->isStudent()) {
        err(c) << "schoolgems-server: there is no staff account " << login << "\n";
        return std::nullopt;
    }
    return u->id;
}

int adminVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage = "admin add LOGIN [--name-en N] [--name-tc N] | admin reset-password LOGIN";
    const QString nameEn = takeOption(a, "--name-en").value_or(QString());
    const QString nameTc = takeOption(a, "--name-tc").value_or(QString());
    if (a.size() != 2 || a[1].trimmed().isEmpty() || a[1].startsWith(QLatin1Char('-'))) return bad(c, usage);
    const QString login = a[1].trimmed();
    if (a[0] != QLatin1String("add") && a[0] != QLatin1String("reset-password")) return bad(c, usage);
    if (a[0] == QLatin1String("add") &&
        !c.db().one("SELECT 1 FROM users WHERE school_id = ?1 AND user_name = ?2", {c.school, login}).isEmpty()) {
        err(c) << "schoolgems-server: the account " << login << " exists already\n";
        return 1;
    }
    const auto pw = newPassword(c);
    if (!pw) return 1;
    const auto e = a[0] == QLatin1String("add")
                       ? store::addAdministrator(c.db(), c.school, login, nameEn, nameTc, *pw, QStringLiteral("command line"))
                       : store::resetPassword(c.db(), c.school, login, *pw, QStringLiteral("command line"));
    if (e) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    out(c) << (a[0] == QLatin1String("add") ? "administrator " : "password changed for ") << login << "\n";
    return 0;
}

int accountVerb(Context& c, const QStringList& a) {
    if (a.size() != 2 || (a[0] != QLatin1String("disable") && a[0] != QLatin1String("enable")))
        return bad(c, "account disable|enable LOGIN");
    if (auto e = store::setDisabled(c.db(), c.school, a[1], a[0] == QLatin1String("disable"), QStringLiteral("command line"))) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    out(c) << a[1] << (a[0] == QLatin1String("disable") ? " disabled\n" : " enabled\n");
    return 0;
}

int importVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const bool dry = takeFlag(a, "--dry-run");
    if (a.size() != 1) return bad(c, "import-roster FILE.csv [--dry-run]");
    QFile f(QDir::current().absoluteFilePath(a[0]));
    if (!f.open(QIODevice::ReadOnly)) {
        err(c) << "schoolgems-server: cannot read " << a[0] << "\n";
        return 1;
    }
    const roster::Report r = roster::importCsv(c.db(), c.school, f.readAll(), dry, QStringLiteral("command line"),
                                               QFileInfo(a[0]).fileName());
    if (!r.problems.isEmpty()) {
        err(c) << "schoolgems-server: the roster was not imported; nothing was written:\n";
        for (const QString& p : r.problems) err(c) << "  " << p << "\n";
        return 1;
    }
    if (dry) {
        for (const QString& l : r.added) out(c) << "would add " << l << "\n";
        for (const QString& l : r.updated) out(c) << "would update " << l << "\n";
        out(c) << "dry run: " << r.added.size() << " to add, " << r.updated.size() << " to update, "
               << r.unchanged.size() << " unchanged, 0 refused; nothing was written\n";
        return 0;
    }
    out(c) << r.added.size() << " added, " << r.updated.size() << " updated, " << r.unchanged.size() << " unchanged\n";
    if (!r.madePasswords.isEmpty()) {
        out(c) << "passwords made for the new accounts (shown only now):\n";
        for (const auto& p : r.madePasswords) out(c) << p.first << "," << p.second << "\n";
    }
    return 0;
}

int exportVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage = "export roster|awards|orders [--from YYYY-MM-DD --to YYYY-MM-DD] [--out FILE]";
    const QString from = takeOption(a, "--from").value_or(QString());
    const QString to = takeOption(a, "--to").value_or(QString());
    const QString file = takeOption(a, "--out").value_or(QString());
    if (a.size() != 1 || !isDate(from) || !isDate(to)) return bad(c, usage);
    QByteArray data;
    if (a[0] == QLatin1String("roster")) {
        data = roster::exportCsv(c.db(), c.school);
    } else if (a[0] == QLatin1String("awards")) {
        QString s = csvLine({"id", "at", "student_id", "student", "class", "given_by", "source", "title", "g0", "g1", "g2",
                             "g3", "g4", "reversed"});
        store::AwardFilter f;
        f.from = from;
        f.to = to;
        f.limit = 100000000;
        for (const store::Award& w : store::awards(c.db(), c.school, f))
            s += csvLine({QString::number(w.id), w.at, w.studentId, w.studentName, w.className, w.giverName.isEmpty() ? w.giverId : w.giverName,
                          w.source, w.title, QString::number(w.gems[0]), QString::number(w.gems[1]),
                          QString::number(w.gems[2]), QString::number(w.gems[3]), QString::number(w.gems[4]),
                          w.reversed ? QStringLiteral("yes") : QStringLiteral("no")});
        data = s.toUtf8();
    } else if (a[0] == QLatin1String("orders")) {
        QString s = csvLine({"id", "at", "class", "class_no", "login", "student", "product", "gems", "state", "state_at"});
        for (const char* state : {"", "handed", "cancelled"})
            for (const store::Order& o : store::orders(c.db(), c.school, QLatin1String(state), {}, from, to))
                s += csvLine({QString::number(o.id), o.at, o.className, o.classNo, o.studentLogin, o.studentName, o.product,
                              o.alloc, o.state.isEmpty() ? QStringLiteral("waiting") : o.state, o.stateAt});
        data = s.toUtf8();
    } else {
        return bad(c, usage);
    }
    if (file.isEmpty()) {
        out(c) << QString::fromUtf8(data);
        return 0;
    }
    QFile f(QDir::current().absoluteFilePath(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        err(c) << "schoolgems-server: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

int orderVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto by = takeOption(a, "--by");
    bool num = false;
    const qint64 id = a.value(1).toLongLong(&num);
    if (a.size() != 2 || !by || !num || (a[0] != QLatin1String("hand-over") && a[0] != QLatin1String("cancel")))
        return bad(c, "order hand-over|cancel ID --by LOGIN");
    const auto staff = staffId(c, *by);
    if (!staff) return 1;
    const auto e = a[0] == QLatin1String("cancel") ? store::cancelOrder(c.db(), c.school, id, *staff)
                                                   : store::handOver(c.db(), c.school, id, *staff);
    if (e) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    out(c) << "order " << id << (a[0] == QLatin1String("cancel") ? " cancelled, gems and stock returned\n" : " handed over\n");
    return 0;
}

int awardVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto by = takeOption(a, "--by");
    const auto reason = takeOption(a, "--reason");
    bool num = false;
    const qint64 id = a.value(1).toLongLong(&num);
    if (a.size() != 2 || a[0] != QLatin1String("reverse") || !by || !reason || !num)
        return bad(c, "award reverse ID --by LOGIN --reason TEXT");
    const auto staff = staffId(c, *by);
    if (!staff) return 1;
    if (auto e = store::reverseAward(c.db(), c.school, id, *staff, *reason)) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    out(c) << "award " << id << " reversed\n";
    return 0;
}

int cardVerb(Context& c, const QStringList& a) {
    if (a.size() != 2 || a[0] != QLatin1String("print")) return bad(c, "card print LOGIN");
    const auto u = findUserByName(c.db(), c.school, a[1]);
    const QString code = u ? store::issueCard(c.db(), c.school, u->id, QStringLiteral("command line")) : QString();
    if (code.isEmpty()) {
        err(c) << "schoolgems-server: there is no student " << a[1] << "\n";
        return 1;
    }
    out(c) << code << "\n";
    return 0;
}

int setVerb(Context& c, const QStringList& a) {
    const char* usage = "set daily-cap-staff|daily-cap-kiosk N (0: none) | set id-codes on|off";
    if (a.size() != 2) return bad(c, usage);
    bool num = false;
    const qint64 n = a[1].toLongLong(&num);
    if (a[0] == QLatin1String("daily-cap-staff") || a[0] == QLatin1String("daily-cap-kiosk")) {
        if (!num || n < 0) return bad(c, usage);
        store::setSetting(c.db(), QStringLiteral("command line"),
                          a[0] == QLatin1String("daily-cap-staff") ? QStringLiteral("daily_cap_staff") : QStringLiteral("daily_cap_kiosk"),
                          QString::number(n));
    } else if (a[0] == QLatin1String("id-codes") && (a[1] == QLatin1String("on") || a[1] == QLatin1String("off"))) {
        store::setSetting(c.db(), QStringLiteral("command line"), QStringLiteral("id_codes"), a[1]);
    } else {
        return bad(c, usage);
    }
    out(c) << a[0] << " = " << a[1] << "\n";
    return 0;
}

int yearVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto map = takeOption(a, "--map");
    const bool reset = takeFlag(a, "--reset-balances");
    const bool dry = takeFlag(a, "--dry-run");
    if (!a.isEmpty()) return bad(c, "year-end [--map 4A=5A,...,6A=] [--reset-balances] [--dry-run]");
    const auto moves = map ? parseMoves(*map) : std::optional(store::proposedYearEnd(c.db(), c.school));
    if (!moves) return bad(c, "year-end [--map 4A=5A,...,6A=] [--reset-balances] [--dry-run]");
    const store::YearResult r = store::yearEnd(c.db(), c.school, *moves, reset, dry, QStringLiteral("command line"));
    if (!r.problems.isEmpty()) {
        err(c) << "schoolgems-server: the school year was not ended; nothing changed:\n";
        for (const QString& p : r.problems) err(c) << "  " << p << "\n";
        return 1;
    }
    for (const QString& l : r.lines) out(c) << (dry ? "would move " : "") << l << "\n";
    if (dry) out(c) << "dry run: --map " << movesText(*moves) << "; nothing changed\n";
    else out(c) << r.moved << " students moved up, " << r.left << " left the school\n";
    return 0;
}

QString sqliteFile(const Context& c) { return QDir(c.dataDir).filePath(QStringLiteral("schoolgems.sqlite")); }

int backupVerb(Context& c, const QStringList& a) {
    if (a.size() != 1) return bad(c, "backup FILE");
    if (!c.database.isEmpty()) {
        err(c) << "schoolgems-server: a PostgreSQL store is backed up with pg_dump (see the README)\n";
        return 1;
    }
    c.db(); // migrated first, so the copy is of this build's schema
    if (auto e = store::backupSqlite(sqliteFile(c), QDir::current().absoluteFilePath(a[0]))) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    out(c) << "backed up to " << a[0] << "\n";
    return 0;
}

int restoreVerb(Context& c, const QStringList& a) {
    if (a.size() != 1) return bad(c, "restore FILE");
    if (!c.database.isEmpty()) {
        err(c) << "schoolgems-server: a PostgreSQL store is restored with pg_restore (see the README)\n";
        return 1;
    }
    if (!QDir().mkpath(c.dataDir)) {
        err(c) << "schoolgems-server: cannot create " << c.dataDir << "\n";
        return 1;
    }
    if (auto e = store::restoreSqlite(QDir::current().absoluteFilePath(a[0]), sqliteFile(c))) {
        err(c) << "schoolgems-server: " << *e << "\n";
        return 1;
    }
    createSchema(c.db()); // a backup of an older build comes up to this one's schema
    out(c) << "restored from " << a[0] << "; start the server on " << c.dataDir << "\n";
    return 0;
}
} // namespace

const QList<Verb>& all() {
    static const QList<Verb> list = {
        {"admin", "admin add LOGIN [--name-en N] [--name-tc N] | admin reset-password LOGIN  (password on stdin)", adminVerb},
        {"account", "account disable|enable LOGIN", accountVerb},
        {"import-roster", "import-roster FILE.csv [--dry-run]", importVerb},
        {"export", "export roster|awards|orders [--from YYYY-MM-DD --to YYYY-MM-DD] [--out FILE]", exportVerb},
        {"order", "order hand-over|cancel ID --by LOGIN", orderVerb},
        {"award", "award reverse ID --by LOGIN --reason TEXT", awardVerb},
        {"card", "card print LOGIN", cardVerb},
        {"set", "set daily-cap-staff|daily-cap-kiosk N | set id-codes on|off", setVerb},
        {"year-end", "year-end [--map 4A=5A,...,6A=] [--reset-balances] [--dry-run]", yearVerb},
        {"backup", "backup FILE  (SQLite; PostgreSQL: pg_dump)", backupVerb},
        {"restore", "restore FILE  (SQLite, with the server stopped; PostgreSQL: pg_restore)", restoreVerb},
    };
    return list;
}

const Verb* find(const QString& name) {
    for (const Verb& v : all())
        if (name == QLatin1String(v.name)) return &v;
    return nullptr;
}

int run(Context& c, const QStringList& words) {
    const Verb* v = words.isEmpty() ? nullptr : find(words.first());
    if (!v) {
        err(c) << "schoolgems-server: unknown verb\n";
        return 2;
    }
    try {
        const int rc = v->run(c, words.mid(1));
        out(c).flush();
        err(c).flush();
        return rc;
    } catch (const std::exception& e) {
        err(c) << "schoolgems-server: " << e.what() << "\n";
        err(c).flush();
        return 1;
    }
}

std::optional<QList<store::YearMove>> parseMoves(const QString& text) {
    QList<store::YearMove> out;
    for (QString part : text.split(QRegularExpression(QStringLiteral("[,\\n]")), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0) return std::nullopt;
        out.append(store::YearMove{part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
    }
    if (out.isEmpty()) return std::nullopt;
    return out;
}

QString movesText(const QList<store::YearMove>& moves) {
    QStringList parts;
    for (const auto& m : moves) parts << m.fromClass + QLatin1Char('=') + m.toClass;
    return parts.join(QLatin1Char(','));
}

std::optional<QString> readPasswordFromStdin(const QString& prompt) {
    const bool tty = ::isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    int ch = 0;
    bool any = false;
    while ((ch = std::fgetc(stdin)) != EOF) {
        any = true;
        if (ch == '\n') break;
        line.push_back(char(ch));
    }
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

Context processContext(const QString& school, const QString& dataDir, const QString& database) {
    static QTextStream so(stdout), se(stderr);
    Context c;
    c.school = school;
    c.dataDir = dataDir;
    c.database = database;
    auto holder = std::make_shared<std::unique_ptr<Db>>();
    c.db = [holder, dataDir, database]() -> Db& {
        if (!*holder) {
            QDir().mkpath(dataDir);
            *holder = std::make_unique<Db>(database.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("schoolgems.sqlite")) : database);
            createSchema(**holder);
        }
        return **holder;
    };
    c.readSecret = readPasswordFromStdin;
    c.out = &so;
    c.err = &se;
    return c;
}

} // namespace adminverbs

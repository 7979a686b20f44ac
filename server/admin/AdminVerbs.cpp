#include "admin/AdminVerbs.h"
#include "admin/AdminVerbKit.h"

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

const QList<Verb>& all() {
    static const QList<Verb> list = {
        {"admin",
         "admin add LOGIN [--name-en N] [--name-tc N] [--school-en N] [--school-tc N] | admin reset-password LOGIN  "
         "(password on stdin)",
         adminVerb},
        {"account", "account disable|enable LOGIN | account rankings LOGIN on|off", accountVerb},
        {"import-roster", "import-roster FILE.csv [--dry-run] [--allow-role-and-password-changes]", importVerb},
        {"export",
         "export roster|awards|orders [--from YYYY-MM-DD --to YYYY-MM-DD] [--out FILE] | export student LOGIN --out "
         "FILE.zip",
         exportVerb},
        {"order", "order hand-over|cancel ID --by LOGIN", orderVerb},
        {"award", "award reverse ID --by LOGIN --reason TEXT", awardVerb},
        {"card", "card print LOGIN", cardVerb},
        {"set",
         "set daily-cap-staff|daily-cap-kiosk N | set id-codes on|off | set staff-reprint on|off | set rankings-names "
         "full|initials|own-class | set rankings-rows N",
         setVerb},
        {"purge-leavers", "purge-leavers --left-before YYYY-MM-DD [--dry-run]", purgeVerb},
        {"year-end", "year-end [--map 4A=5A,...,6A=] [--new-classes] [--reset-balances] [--dry-run]", yearVerb},
        {"backup", "backup FILE  (SQLite; PostgreSQL: pg_dump)", backupVerb},
        {"restore", "restore FILE  (SQLite, refused while a server runs on the folder; PostgreSQL: pg_restore)",
         restoreVerb},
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
    const quint64 storedBefore = Db::storedByThisThread();
    try {
        const int rc = v->run(c, words.mid(1));
        out(c).flush();
        err(c).flush();
        return rc;
    } catch (const std::exception& e) {
        // An error after a change was stored must not read as "nothing happened".
        err(c) << "schoolgems-server: " << e.what()
               << (Db::storedByThisThread() != storedBefore ? " (the change was stored before this error)" : "")
               << "\n";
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
    for (const auto& m : moves)
        parts << m.fromClass + QLatin1Char('=') + m.toClass;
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
            *holder = std::make_unique<Db>(
                database.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("schoolgems.sqlite")) : database);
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

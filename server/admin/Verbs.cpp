#include "admin/Verbs.h"

#include "admin/AdminVerbs.h"

#include "store/Db.h"
#include "store/Schema.h"

#include <QDir>

#include <cstdio>

namespace {
int migrate(const VerbCall& call) {
    if (!call.args.isEmpty()) return verbUsage(call, QStringLiteral("takes no arguments"));
    try {
        if (!call.options.database.isEmpty() || QDir().mkpath(call.options.dataDir)) {
            Db db(storeAddress(call.options));
            createSchema(db);
            std::printf("schema version %d\n", schemaVersion(db));
            return 0;
        }
        std::fprintf(stderr, "schoolgems-server migrate: cannot create %s\n", qPrintable(call.options.dataDir));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schoolgems-server migrate: storage: %s\n", e.what());
    }
    return 1;
}

// The school's own administration (admin/AdminVerbs.cpp), on the store and school the options name.
int administration(const VerbCall& call) {
    adminverbs::Context c =
        adminverbs::processContext(call.options.settings.school_id, call.options.dataDir, call.options.database);
    return adminverbs::run(c, call.name.split(QLatin1Char(' ')) + call.args);
}

// Longer names first would not matter: findVerb picks the longest match itself.
const Verb kVerbs[] = {
    {"migrate", "", "bring the store's schema up to date and exit", migrate},
    {"admin add", "LOGIN [--name-en N] [--name-tc N] [--school-en N] [--school-tc N]",
     "make an administrator (and name the school); the password is read from standard input", administration},
    {"admin reset-password", "LOGIN", "set an account's password (from standard input) and end its sessions",
     administration},
    {"account disable", "LOGIN", "disable an account and end its sessions; its history stays", administration},
    {"account enable", "LOGIN", "enable a disabled account again", administration},
    {"account rankings", "LOGIN on|off", "show a student on others' rankings, or keep them off", administration},
    {"import-roster", "FILE.csv [--dry-run] [--allow-role-and-password-changes]",
     "add and update accounts from a roster file, all or nothing; existing accounts keep their role and "
     "password unless allowed",
     administration},
    {"export", "roster|awards|orders [--from D --to D] [--out FILE]", "write CSV to standard output or FILE",
     administration},
    {"export student", "LOGIN --out FILE.zip", "everything the school holds about one student, in one archive",
     administration},
    {"order hand-over", "ID --by LOGIN", "mark an order handed over", administration},
    {"order cancel", "ID --by LOGIN", "cancel an order: its gems and stock go back", administration},
    {"award reverse", "ID --by LOGIN --reason TEXT", "reverse an award with a compensating record", administration},
    {"card print", "LOGIN", "make a new card code for a student (the old card stops working)", administration},
    {"set", "daily-cap-staff|daily-cap-kiosk N | id-codes on|off | staff-reprint on|off",
     "the school's award caps, whether user ids scan, whether all staff reprint cards", administration},
    {"set rankings-names", "full|initials|own-class", "the names other students' rankings show (default full)",
     administration},
    {"set rankings-rows", "N", "the rows a ranking answer carries at most (0: all, the default)", administration},
    {"purge-leavers", "--left-before D [--dry-run]",
     "forget the names of students who left at a year end before D; their records stay", administration},
    {"year-end", "[--map 4A=5A,...,6A=] [--new-classes] [--reset-balances] [--dry-run]",
     "move every class up a grade and archive the leavers", administration},
    {"backup", "FILE", "copy the SQLite store and its certificates while the server runs (PostgreSQL: pg_dump)",
     administration},
    {"restore", "FILE", "replace the store and certificates with a backup's; server stopped (PostgreSQL: pg_restore)",
     administration},
};
} // namespace

std::span<const Verb> verbs() {
    return kVerbs;
}

const Verb* findVerb(const QStringList& words, qsizetype* taken) {
    return findVerb(verbs(), words, taken);
}

const Verb* findVerb(std::span<const Verb> table, const QStringList& words, qsizetype* taken) {
    const Verb* best = nullptr;
    qsizetype bestWords = 0;
    for (const Verb& v : table) {
        const QStringList name = QString::fromLatin1(v.name).split(QLatin1Char(' '));
        if (name.size() > words.size() || name.size() <= bestWords) continue;
        if (words.mid(0, name.size()) != name) continue;
        best = &v;
        bestWords = name.size();
    }
    if (taken) *taken = bestWords;
    return best;
}

QString verbsHelp() {
    QString out = QStringLiteral("Verbs (run one and exit instead of serving):\n");
    for (const Verb& v : verbs()) {
        QString head = QString::fromLatin1(v.name);
        if (*v.args) head += QLatin1Char(' ') + QString::fromLatin1(v.args);
        out += QStringLiteral("  %1  %2\n").arg(head, -28).arg(QString::fromLatin1(v.summary));
    }
    return out;
}

int verbUsage(const VerbCall& call, const QString& why) {
    QString line = call.name;
    for (const Verb& v : verbs())
        if (call.name == QLatin1String(v.name) && *v.args) line += QLatin1Char(' ') + QString::fromLatin1(v.args);
    std::fprintf(stderr,
                 "schoolgems-server %s: %s\nusage: schoolgems-server [options] %s; see schoolgems-server --help\n",
                 qPrintable(call.name), qPrintable(why), qPrintable(line));
    return 2;
}

QString storeAddress(const ServerOptions& o) {
    return o.database.isEmpty() ? QDir(o.dataDir).filePath(QStringLiteral("schoolgems.sqlite")) : o.database;
}

#pragma once
// The server's command-line verbs of administration: each a plain function over the store and
// its arguments, so the option parser only has to find the verb and hand over what follows it.
//   admin add LOGIN [--name-en N] [--name-tc N]    (password on standard input)
//   admin reset-password LOGIN                     (password on standard input)
//   account disable|enable LOGIN
//   import-roster FILE.csv [--dry-run]
//   export roster|awards|orders [--from D --to D] [--out FILE]
//   order hand-over|cancel ID --by LOGIN
//   award reverse ID --by LOGIN --reason TEXT
//   card print LOGIN                               (prints the new card code)
//   set daily-cap-staff|daily-cap-kiosk|id-codes VALUE
//   year-end [--map 4A=5A,...,6A=] [--reset-balances] [--dry-run]
//   backup FILE / restore FILE                     (SQLite, with the folder's certificates; PostgreSQL
//                                                   uses pg_dump / pg_restore)

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

#include "store/StoreAdmin.h"

class Db;

namespace adminverbs {

struct Context {
    QString school;   // the deployment's school
    QString dataDir;  // the data folder
    QString database; // a postgresql:// address, or empty for the SQLite file in the data folder
    // Opens the store, migrated to this build, the first time a verb asks for it.
    std::function<Db&()> db;
    // A password, read without echo when standard input is a terminal; nothing at end of input.
    std::function<std::optional<QString>(const QString& prompt)> readSecret;
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
};

struct Verb {
    const char* name;                                // the first word
    const char* usage;                               // one line for --help
    int (*run)(Context& c, const QStringList& args); // the words after the name; returns the exit code
};

const QList<Verb>& all();
const Verb* find(const QString& name);
// Runs `words` (the verb first); 2 for an unknown verb or bad arguments.
int run(Context& c, const QStringList& words);

// Reads one line from standard input, without echo on a terminal.
std::optional<QString> readPasswordFromStdin(const QString& prompt);
// A context over the given store for the process's own streams.
Context processContext(const QString& school, const QString& dataDir, const QString& database);

// "4A=5A, 4B=5B, 6A=" (or one a line): each class to the class it becomes, "" for leavers.
std::optional<QList<store::YearMove>> parseMoves(const QString& text);
QString movesText(const QList<store::YearMove>& moves);

} // namespace adminverbs

#pragma once
// Verbs of administration: `schoolgems-server [OPTIONS] VERB ARGS...` runs one verb on the store
// the options name (--data, --database, --config, --settings) and exits instead of serving.
//
// To add a verb: write `int myVerb(const VerbCall&)` in a file of this folder, declare it in
// Verbs.cpp and add a row to kVerbs there: its name (one or two words, "backup" or "admin add"),
// its arguments and a one-line summary for --help. The verb parses its own arguments (after the
// verb's name; options there belong to the verb), and returns the exit status: 0 done, 1 failed,
// 2 wrong arguments (print one line naming the fault, then verbUsage()).

#include "http/Server.h"

#include <QStringList>

#include <span>

struct VerbCall {
    const ServerOptions& options; // the server's own options: data folder, database, settings
    QString name;                 // the verb as called
    QStringList args;             // the words after it
};

struct Verb {
    const char* name;    // "backup", "admin add"
    const char* args;    // "FILE", "[--force] NAME"
    const char* summary; // one line for --help
    int (*run)(const VerbCall&);
};

std::span<const Verb> verbs();

// The verb the words start with (the longest matching name) and how many words its name took;
// nullptr when none matches.
const Verb* findVerb(const QStringList& words, qsizetype* taken);

// The verbs' part of --help: one line per verb.
QString verbsHelp();

// Prints "schoolgems-server VERB: why" and the verb's usage line to stderr; returns 2.
int verbUsage(const VerbCall& call, const QString& why);

// The store the options name: the SQLite file in the data folder or the PostgreSQL address.
QString storeAddress(const ServerOptions& options);

#pragma once
// What a transaction of the SQLite store did, statement by statement, so that it can run again
// when SQLite rolled back the group commit it was part of (DbSqlite.cpp) for another member's
// fault: it then runs once more alone, and counts as stored only if every statement gives back
// what it gave the first time, so that what its caller was told still holds.

#include "store/SqliteConn.h"

#include <exception>
#include <string>
#include <vector>

namespace sqlitestore {

struct Step {
    enum class Kind { Rows, Insert, Script };
    Kind kind = Kind::Rows;
    std::string sql; // a copy: a caller's buffer may hold other text by the time it runs again
    QVariantList args;
    QList<Row> rows;
    int changed = 0;
    qint64 rowid = 0;
    bool failed = false; // it failed, and the transaction went on
};
using Steps = std::vector<Step>;

// Runs one statement of a transaction on the writer and notes it, with what it gave, in `log`.
Step& runLogged(SqliteConn& writer, Steps& log, Step::Kind kind, const char* sql, const QVariantList& args);

// Runs the steps again as a transaction of their own and commits it: null when every step gave
// what it gave before and the commit held, else why not (nothing of it is then kept).
std::exception_ptr replayAlone(SqliteConn& writer, const Steps& log);

} // namespace sqlitestore

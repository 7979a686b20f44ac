#include "store/SqliteReplay.h"

namespace sqlitestore {
namespace {
// `sql` is the statement's text where the caller keeps it: the writer's prepared statements are
// found by its address, and a copy's address is new every time.
void run(SqliteConn& writer, Step& st, const char* sql) {
    if (st.kind == Step::Kind::Script) return writer.exec(sql);
    sqlite3_stmt* s = writer.prepared(sql);
    st.rows = writer.run(s, st.args, &st.changed);
    // What a read leaves as the count of changes, and an insert that inserted nothing as the
    // last row's id, are an earlier statement's: no result of this one.
    if (sqlite3_stmt_readonly(s)) st.changed = 0;
    if (st.kind == Step::Kind::Insert && st.changed > 0) st.rowid = sqlite3_last_insert_rowid(writer.db);
}

bool sameAgain(SqliteConn& writer, const Step& before) {
    Step again{before.kind, before.sql, before.args, {}, 0, 0, false};
    try {
        run(writer, again, again.sql.c_str());
    } catch (const DbError&) {
        if (sqlite3_get_autocommit(writer.db)) throw; // the transaction itself is gone again
        return before.failed;
    }
    return !before.failed && again.rows == before.rows && again.changed == before.changed &&
           again.rowid == before.rowid;
}
} // namespace

Step& runLogged(SqliteConn& writer, Steps& log, Step::Kind kind, const char* sql, const QVariantList& args) {
    Step& st = log.emplace_back(Step{kind, sql, args, {}, 0, 0, false});
    try {
        run(writer, st, sql);
    } catch (const DbError&) {
        st.failed = true;
        throw;
    }
    return st;
}

std::exception_ptr replayAlone(SqliteConn& writer, const Steps& log) {
    try {
        writer.run(writer.prepared("BEGIN IMMEDIATE"), {}, nullptr);
        for (const Step& st : log)
            if (!sameAgain(writer, st)) throw DbError("the store's transaction was lost and could not be run again");
        writer.run(writer.prepared("COMMIT"), {}, nullptr);
        return nullptr;
    } catch (const DbError& e) {
        if (!sqlite3_get_autocommit(writer.db)) {
            try {
                writer.run(writer.prepared("ROLLBACK"), {}, nullptr);
            } catch (const DbError&) {
            }
        }
        return std::make_exception_ptr(e);
    }
}

} // namespace sqlitestore

#pragma once
// What the school holds about one student, gathered for the family that asks, and the names of
// leavers forgotten once the school no longer needs them.

#include <QList>
#include <QString>
#include <QStringList>

class Db;

namespace store {

// One table of a student's archive: its file name, header and rows, as text.
struct ExportTable {
    QString file;
    QStringList header;
    QList<QStringList> rows;
};
// The account, every record, purchase with its order events, plan, kiosk scan and audit row
// that names the student; empty when `login` is no student of the school.
QList<ExportTable> studentTables(Db& db, const QString& school, const QString& login);

struct PurgeResult {
    QStringList accounts;   // "id (left at)" of each account forgotten, or that would be
    bool logCleared = true; // SQLite: whether the log holding the old pages could be emptied
};
// Accounts disabled at a year end before `leftBefore` (YYYY-MM-DD): their names, login, class
// number, pictures and plans' text become a neutral placeholder, their codes and sessions end.
// Money records stay as they are, so every total still adds up.
PurgeResult purgeLeavers(Db& db, const QString& school, const QString& leftBefore, bool dryRun, const QString& actor);

} // namespace store

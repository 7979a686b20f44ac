#pragma once
// The roster file: CSV in UTF-8 with a header row naming the columns
//   login,name_en,name_tc,role,grade,class,class_no,gender,password
// Every line is checked before anything is written; one bad line refuses the whole file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Db;

namespace roster {

struct Report {
    QStringList problems;                         // "line 3: ..."; any at all and nothing was written
    QStringList added, updated, unchanged;        // logins
    QList<QPair<QString, QString>> madePasswords; // login, password made for it (shown once)
    bool written = false;
};

Report importCsv(Db& db, const QString& school, const QByteArray& file, bool dryRun, const QString& actor,
                 const QString& fileName = QStringLiteral("roster"));
QByteArray exportCsv(Db& db, const QString& school);

// Fields per record with the line each record starts on; problems for what cannot be read.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};
QList<CsvRecord> parseCsv(const QByteArray& file, QStringList& problems);
QString randomPassword();

} // namespace roster

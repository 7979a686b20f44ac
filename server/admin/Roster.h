#pragma once
// The roster file: CSV in UTF-8 with a header row naming the columns
//   login,name_en,name_tc,role,grade,class,class_no,gender,password,status
// Every line is checked before anything is written; one bad line refuses the whole file. Blank
// lines (a spreadsheet's empty rows) are skipped. An existing account's role and password change
// only when the administrator asks for it: a line with an administrator's login must not be a
// way to take that account over.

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
    // "line 3: head: role admin -> student", "line 4: cat: new password": each role and password
    // change to an existing account, made (or on a dry run, to be made).
    QStringList roleAndPasswordChanges;
    // The same for the changes the file asks for but the import was not allowed to make.
    QStringList notAllowed;
    bool written = false;
};

struct Options {
    bool dryRun = false;
    bool allowRoleAndPasswordChanges = false;
    QString actor; // for the audit trail
    QString fileName = QStringLiteral("roster");
    QString actorLogin; // the importing account, whose role and status the file may not change
};
// Longest fields a line may have, in characters.
constexpr int kMaxLogin = 64;
constexpr int kMaxName = 100;
constexpr int kMaxClass = 16;
constexpr int kMaxGrade = 32;
constexpr int kMaxShort = 8; // class_no, gender, status

Report importCsv(Db& db, const QString& school, const QByteArray& file, const Options& options);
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

#pragma once
// What the verbs of administration share: their output, their arguments and the accounts they
// name, and the store and file headers every verb file uses. Only the files of the verbs include it.

#include "admin/AdminVerbs.h"
#include "admin/Roster.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>

namespace adminverbs {
QTextStream& out(Context& c);
QTextStream& err(Context& c);
int bad(Context& c, const char* usage);
// "schoolgems-server: <what>" and each of `details` indented below it, on the error stream;
// returns 1, the exit code of a verb that failed.
int fail(Context& c, const QString& what, const QStringList& details = {});
// The value after `name` in args, taking both out of the list.
std::optional<QString> takeOption(QStringList& args, const char* name);
bool takeFlag(QStringList& args, const char* name);
bool isDate(const QString& d);
std::optional<QString> newPassword(Context& c);
std::optional<QString> staffId(Context& c, const QString& login);

// The verbs, one function each (AdminVerbsAccounts.cpp, AdminVerbsSchool.cpp).
int adminVerb(Context& c, const QStringList& words);
int accountVerb(Context& c, const QStringList& a);
int importVerb(Context& c, const QStringList& words);
int cardVerb(Context& c, const QStringList& a);
int setVerb(Context& c, const QStringList& a);
int exportVerb(Context& c, const QStringList& words);
int orderVerb(Context& c, const QStringList& words);
int awardVerb(Context& c, const QStringList& words);
int yearVerb(Context& c, const QStringList& words);
QString sqliteFile(const Context& c);
int backupVerb(Context& c, const QStringList& a);
int restoreVerb(Context& c, const QStringList& a);
int studentExportVerb(Context& c, const QStringList& words);
int purgeVerb(Context& c, const QStringList& words);

} // namespace adminverbs

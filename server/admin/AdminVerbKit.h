#pragma once
// What the verbs of administration share: their output, their arguments and the accounts they
// name. Only the files of the verbs include it.

#include "admin/AdminVerbs.h"

#include <optional>

namespace adminverbs {
QTextStream& out(Context& c);
QTextStream& err(Context& c);
int bad(Context& c, const char* usage);
// The value after `name` in args, taking both out of the list.
std::optional<QString> takeOption(QStringList& args, const char* name);
bool takeFlag(QStringList& args, const char* name);
bool isDate(const QString& d);
QString csv(const QString& v);
QString csvLine(const QStringList& fields);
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

} // namespace adminverbs

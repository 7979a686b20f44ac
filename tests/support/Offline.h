#pragma once
// Addresses that never leave the machine.

#include <QString>
#include <QStringList>

// A valid name that the C library refuses to look up (over 253 characters), so no query leaves
// the machine; it is under .invalid, which never resolves anyway.
inline QString unresolvableHost() {
    return QStringList(5, QString(60, QLatin1Char('a'))).join(QLatin1Char('.')) + QStringLiteral(".invalid");
}

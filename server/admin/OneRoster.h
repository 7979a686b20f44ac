#pragma once
// A roster from the school's information system: a OneRoster (1.1 or 1.2) bulk CSV package, a zip
// of manifest.csv, orgs.csv, users.csv, classes.csv, enrollments.csv (and in 1.2 roles.csv), read by
// the columns' names. Its users of the school's org become accounts through the CSV roster's
// checks and writing (Roster.h): all or nothing, matched by the system's sourcedId, and no role
// or password of an existing account changes unless allowed.

#include "admin/Roster.h"

#include <QByteArray>
#include <QString>

class Db;

namespace oneroster {

struct Options {
    roster::Options roster;
    // Users with the role administrator become the console's administrators; otherwise staff.
    bool administrators = false;
    // The school's org by its sourcedId; empty: the package's only org of type school, or the one
    // whose name or identifier is the school's.
    QString org;
    // The Chinese name from preferredFamilyName + preferredGivenName; otherwise the one the
    // school's own roster gave is kept.
    bool chineseFromPreferred = false;
};

// Largest package and largest file in it, uncompressed, that an import reads.
constexpr qint64 kMaxFileBytes = 64LL << 20;
constexpr qint64 kMaxPackageBytes = 256LL << 20;

roster::Report importPackage(Db& db, const QString& school, const QByteArray& zip, const Options& options);

} // namespace oneroster

#pragma once
// A school started on a fresh store the way its administrator starts one: the first
// administrator ("head", password "headpassword"), then a roster file. For tests that link the
// server (sg_server).

#include "admin/Roster.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The roster file's header line, for the rows a test brings.
inline constexpr const char* kRosterHeader = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";

// The import's report (with the passwords it made for rows that had none); nothing when the
// administrator or a line of the roster was refused.
inline std::optional<roster::Report> startSchoolReport(Db& db, const QString& school, const QByteArray& rosterRows) {
    if (store::addAdministrator(db, school, QStringLiteral("head"), QStringLiteral("Grace Fung"),
                                QStringLiteral("馮校長"), QStringLiteral("headpassword"), QStringLiteral("test")))
        return std::nullopt;
    roster::Report r = roster::importCsv(db, school, kRosterHeader + rosterRows, false, QStringLiteral("test"));
    if (!r.problems.isEmpty()) return std::nullopt;
    return r;
}

// False when the administrator or a line of the roster was refused.
inline bool startSchool(Db& db, const QString& school, const QByteArray& rosterRows) {
    return startSchoolReport(db, school, rosterRows).has_value();
}

// The user id of an account of the school.
inline QString userIdOf(Db& db, const QString& login) {
    return db.one("SELECT id FROM users WHERE user_name = ?1", {login}).value(0).toString();
}

#pragma once
// A school started on a fresh store the way its administrator starts one: the first
// administrator ("head", password "headpassword"), then a roster file. For tests that link the
// server (sg_server).

#include "admin/Roster.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"

#include <QByteArray>
#include <QString>

// The roster file's header line, for the rows a test brings.
inline constexpr const char* kRosterHeader = "login,name_en,name_tc,role,grade,class,class_no,gender,password\n";

// False when the administrator or a line of the roster was refused.
inline bool startSchool(Db& db, const QString& school, const QByteArray& rosterRows) {
    if (store::addAdministrator(db, school, QStringLiteral("head"), QStringLiteral("Grace Fung"),
                                QStringLiteral("馮校長"), QStringLiteral("headpassword"), QStringLiteral("test")))
        return false;
    return roster::importCsv(db, school, kRosterHeader + rosterRows, false, QStringLiteral("test")).problems.isEmpty();
}

// The user id of an account of the school.
inline QString userIdOf(Db& db, const QString& login) {
    return db.one("SELECT id FROM users WHERE user_name = ?1", {login}).value(0).toString();
}

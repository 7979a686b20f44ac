#pragma once
// Who is asking: every user id in a request is looked up in its school and checked for the
// role the operation needs before anything else happens.

#include "api/Protocol.h"

#include <QList>
#include <QStringList>

#include <array>
#include <variant>

class Db;

using Gems = std::array<qint64, 5>;

struct User {
    QString id, school, userName, nameEn, nameTc, position, classCode, className, classNum, gender;
    QString head, face, background;
    int identity = 0;
    Gems gems{};
    bool isStudent() const { return identity > 2; }
};

struct GemKind {
    QString nameEn, nameTc, info;
};

enum class Role { Any, Student, Staff };

std::optional<User> findUser(Db& db, const QString& school, const QString& id);
std::optional<User> findUserByName(Db& db, const QString& school, const QString& userName);
// The account with this e-mail address (compared in lower case), unique in the school.
std::optional<User> findUserByEmail(Db& db, const QString& school, const QString& email);
// A scanned or typed code: the student's user id, or failing that the account name.
std::optional<User> findStudentByCode(Db& db, const QString& school, const QString& code);
// The user named by `field`, or the refusal to send back.
std::variant<User, Reply> requireUser(Ctx& c, const Fields& f, const char* field, Role role);
// The same, for an answer that only reads: the user as the session's own lookup read them,
// when the session is that user's, instead of a second trip to the store. Not for a handler
// that changes the user or reads them inside a transaction.
std::variant<User, Reply> requireUserToRead(Ctx& c, const Fields& f, const char* field, Role role);

// A user row's columns, for a statement that reads a user beside something else: users as u,
// LEFT JOIN classes c ON c.code = u.class_code. userFromRow reads them from column `first` on.
extern const char* const kUserRowFields;
User userFromRow(const QVariantList& r, int first);

QList<GemKind> gemKinds(Db& db, const QString& school);

// Parses "{1,2,3,4,5}" or "[1,2,3,4,5]": exactly five whole numbers.
std::optional<Gems> parseAllocation(const QString& text, QChar open, QChar close);
QJsonArray gemsJson(const Gems& g);

// Inside a transaction: holds the user's row until it ends, so checks of the user's balance,
// purchases or plans made after this stay true whichever server process writes next.
void lockUser(Db& db, const QString& userId);
// The same for several users, each once, in the order of their ids: transactions that lock the
// same users in any order then wait for each other instead of deadlocking.
void lockUsers(Db& db, QStringList userIds);

// Adds gems to a student and writes the reward record; the caller holds the transaction.
// Returns the record's id. Throws, changing nothing, when a balance would leave its range.
qint64 awardGems(Db& db, const QString& studentId, const Gems& gems, const QString& title, const QString& message,
                 const QString& source, const QVariant& taskId = {}, const QVariant& level = {},
                 const QVariant& awardedBy = {});
// The same with the record's time given, for seeded history.
qint64 awardGemsAt(Db& db, const QString& at, const QString& studentId, const Gems& gems, const QString& title,
                   const QString& message, const QString& source, const QVariant& taskId, const QVariant& level,
                   const QVariant& awardedBy);

#pragma once
// What a ranking answer may carry about other students: the school's choice of names and of how
// many rows, and the students an administrator keeps off the boards.

#include "store/Users.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

namespace store {

// full: every row as the student record has it; initials: others as initials and surname, with
// class and number left out; own-class: full rows only for the asker's classmates.
enum class RankingNames { Full, Initials, OwnClass };
std::optional<RankingNames> rankingNamesFrom(const QString& text);
QString rankingNamesText(RankingNames names);

struct RankingRules {
    RankingNames names = RankingNames::Full;
    int rows = 0; // rows a ranking answer carries at most; 0: all
};
RankingRules rankingRules(Db& db);

// The students a ranking of `grade` and `classCode` (either "" for all) ranks: enabled accounts
// that are on the boards, and the asker whatever their own choice, so they still see their place.
QList<User> rankedStudents(Db& db, const QString& school, const QString& grade, const QString& classCode,
                           const QString& askerId);

std::optional<QString> setOnRankings(Db& db, const QString& school, const QString& login, bool on,
                                     const QString& actor);
bool isOnRankings(Db& db, const QString& school, const QString& userId);

} // namespace store

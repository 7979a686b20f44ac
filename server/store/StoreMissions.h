#pragma once
// The missions as the app lists them to one user: their tags and the list with levels.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

namespace store {

// The gem kinds (by Chinese name) that tag a live mission, in the school's gem order.
QStringList missionTags(Db& db, const QString& school);

struct ListedLevel {
    QString title, reward; // reward: a JSON array of five counts
};
struct ListedMission {
    QString id, repeatNote, tag, name, info, openTime, closeTime;
    QString rewardMin, rewardMax; // JSON arrays of five counts
    bool done = false;            // the user has a record of it
    QList<ListedLevel> levels;
};
// The live missions `userId` may see (one open to some grades only is listed to their students
// and to every staff member), tagged `tag`, or all of them for nothing.
QList<ListedMission> listedMissions(Db& db, const QString& school, const QString& userId,
                                    const std::optional<QString>& tag);

} // namespace store

#include "seed/SeedStandings.h"

#include "store/Db.h"
#include "store/StoreSeed.h"
#include "store/Users.h"

#include <QDateTime>

#include <array>

namespace {
// Missions that reward a single gem kind, so topping up one kind leaves the others alone.
struct SingleKind {
    const char* mission;
    int level;
    int step;
};
constexpr std::array<SingleKind, 5> kTopUps{{
    {"Tidy desk", 0, 1},           // responsibility
    {"Greet your teachers", 0, 1}, // etiquette
    {"Spelling test", 0, 3},       // academics
    {"Club activity", 0, 2},       // co-curriculars
    {"Fruit day", 0, 1},           // health
}};

// Who leads each kind (by user id), and how far ahead of the rest they end up.
constexpr std::array<const char*, 5> kLeaders{"30014", "30027", "30035", "30048", "30056"};
constexpr std::array<int, 5> kLeadMargin{7, 5, 9, 6, 4};
// The overall leader: close behind the kind leaders in some kinds, a little lower in others.
constexpr const char* kOverall = "30018";
constexpr std::array<int, 5> kOverallOffset{3, -2, 3, -1, 2};
// Keen students in two kinds each, so the top of every board is not one account and a gap.
constexpr std::array<const char*, 8> kKeen{"30003", "30016", "30026", "30029", "30037", "30044", "30053", "30058"};
// Shares a place with the first account in etiquette (same class, 4A).
constexpr const char* kTied = "30009";
constexpr const char* kTiedWith = "30001";

using store::seed::gemsOf;
using store::seed::highestOfKind;
using store::seed::highestTotal;

// Awards the kind's single-kind mission until the student holds at least `target` of it.
void topUp(Db& db, const QString& school, const QString& id, int kind, qint64 target, int& day) {
    const SingleKind& m = kTopUps[std::size_t(kind)];
    const QVariant task = store::seed::missionId(db, school, QLatin1String(m.mission));
    Gems g{};
    g[std::size_t(kind)] = m.step;
    for (int guard = 0; gemsOf(db, id)[std::size_t(kind)] < target && guard < 200; ++guard) {
        const QDateTime at(QDate::currentDate().addDays(-(day % 56) - 1), QTime(9, 0).addSecs(60 * ((day * 37) % 420)));
        awardGemsAt(db, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), id, g, QLatin1String(m.mission),
                    (day % 3) ? QStringLiteral("Well done!") : QString(), QStringLiteral("seed"), task, m.level,
                    QString::number(20002 + day % 4));
        ++day;
    }
}
} // namespace

void seedStandings(Db& db, const QString& school) {
    int day = 0;
    std::array<qint64, 5> top{};
    for (int k = 0; k < 5; ++k)
        top[std::size_t(k)] = highestOfKind(db, school, k, {});
    for (int i = 0; i < int(kKeen.size()); ++i)
        for (int k : {i % 5, (i + 2) % 5})
            topUp(db, school, QLatin1String(kKeen[std::size_t(i)]), k, top[std::size_t(k)] * (60 + 4 * i) / 100, day);
    // The overall leader first, so the kind leaders end up ahead of it too.
    for (int k = 0; k < 5; ++k)
        topUp(db, school, QLatin1String(kOverall), k, top[std::size_t(k)] + kOverallOffset[std::size_t(k)], day);
    for (int k = 0; k < 5; ++k) {
        const QString leader = QLatin1String(kLeaders[std::size_t(k)]);
        topUp(db, school, leader, k, highestOfKind(db, school, k, leader) + kLeadMargin[std::size_t(k)], day);
    }
    // The kind leaders gained only in their own kind; should one outscore the overall leader, lift it.
    const QString overall = QLatin1String(kOverall);
    auto total = [&db](const QString& id) {
        const Gems g = gemsOf(db, id);
        return g[0] + g[1] + g[2] + g[3] + g[4];
    };
    for (int guard = 0; guard < 50 && highestTotal(db, school, overall) >= total(overall); ++guard)
        topUp(db, school, overall, 4, gemsOf(db, overall)[4] + 1, day);
    const Gems with = gemsOf(db, QLatin1String(kTiedWith));
    topUp(db, school, QLatin1String(kTied), 1, with[1], day);
}

// Mission tags and the mission list with levels.
#include "api/Api.h"
#include "store/StoreMissions.h"
#include "store/Users.h"

#include <QJsonDocument>

namespace {
QJsonArray jsonArray(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).array();
}
} // namespace

Reply api::taskTypes(Ctx& c, const Fields&, const User& u) {
    // In the school's gem order, which is the order the app's tag filter lists them in.
    const QStringList tags = store::missionTags(c.db, u.school);
    // No missions means no tags, which is no fault: a refusal would put "try again" over the
    // mission list's own "no mission" message.
    if (tags.isEmpty()) return okWith({}).as(u.id);
    QJsonArray types;
    for (const QString& t : tags)
        types.append(t);
    return ok(QJsonObject{{"type", types}}).as(u.id);
}

Reply api::tasks(Ctx& c, const Fields& f, const User& u) {
    const QString tag = f.text("mission_tag");
    const bool all = tag.isEmpty() || tag == QLatin1String("All") || tag == QStringLiteral("全部");
    const QList<store::ListedMission> missions =
        store::listedMissions(c.db, u.school, u.id, all ? std::nullopt : std::optional<QString>(tag));
    if (missions.isEmpty()) return fail(QStringLiteral("No tasks available")).as(u.id);
    QJsonArray list;
    for (const store::ListedMission& m : missions) {
        QJsonArray levels;
        for (const store::ListedLevel& l : m.levels)
            levels.append(QJsonObject{{"level_title", l.title}, {"level_reward", jsonArray(l.reward)}});
        list.append(QJsonObject{{"task_id", m.id},
                                {"repeat_mission", m.repeatNote},
                                {"tag", m.tag},
                                {"name", m.name},
                                {"info", m.info},
                                {"complete", m.done},
                                {"open_time", m.openTime},
                                {"close_time", m.closeTime},
                                {"reward_min", jsonArray(m.rewardMin)},
                                {"reward_max", jsonArray(m.rewardMax)},
                                {"mission_level", levels}});
    }
    return ok(QJsonObject{{"task", list}}).as(u.id);
}

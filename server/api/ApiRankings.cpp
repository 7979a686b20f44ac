// Grades and classes of the school, the ranking by one gem kind and the overall ranking.
#include "api/Api.h"
#include "store/StoreRankings.h"
#include "store/StoreSchool.h"
#include "store/Users.h"

#include "DeploymentSettings.h"

namespace {
struct Ranked {
    User u;
    qint64 count = 0;
    int place = 0;
};

QList<Ranked> rank(Ctx& c, const User& asker, const QString& grade, const QString& cls, int gemIndex) {
    QList<Ranked> out;
    for (const User& u : store::rankedStudents(c.db, asker.school, grade, cls, asker.id)) {
        qint64 n = 0;
        if (gemIndex >= 0)
            n = u.gems[std::size_t(gemIndex)];
        else
            for (qint64 g : u.gems)
                n += g;
        out.append(Ranked{u, n, 0});
    }
    std::stable_sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
        return a.count != b.count ? a.count > b.count : a.u.userName < b.u.userName;
    });
    for (int i = 0; i < out.size(); ++i) // equal counts share a place
        out[i].place = (i > 0 && out[i].count == out[i - 1].count) ? out[i - 1].place : i + 1;
    return out;
}

// "Amy Lam" as "A. Lam": the first letter of the given name and the last word as the surname.
QString initialsEn(const QString& name) {
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    const QString initial = words.first().left(1).toUpper() + QLatin1Char('.');
    return words.size() == 1 ? initial : initial + QLatin1Char(' ') + words.last();
}

// "陳大文" as "陳同學": the family name (its first character) and "classmate".
QString initialsTc(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? QString() : n.left(1) + QStringLiteral("同學");
}

QJsonObject row(const Ranked& r, bool full) {
    return QJsonObject{{"ranking", QString::number(r.place)},
                       {"name_en", full ? r.u.nameEn : initialsEn(r.u.nameEn)},
                       {"name_tc", full ? r.u.nameTc : initialsTc(r.u.nameTc)},
                       {"class", full ? r.u.className : QString()},
                       {"class_num", full ? r.u.classNum : QString()},
                       {"gem_num", QString::number(r.count)}};
}

// Whether the asker may see `other` by name under the school's choice. Staff see every student by
// name on their own pages already, so their answers are whole.
bool shownInFull(const store::RankingRules& rules, const User& asker, const User& other) {
    if (other.id == asker.id || !asker.isStudent()) return true;
    switch (rules.names) {
    case store::RankingNames::Initials:
        return false;
    case store::RankingNames::OwnClass:
        return !asker.classCode.isEmpty() && other.classCode == asker.classCode;
    case store::RankingNames::Full:
        break;
    }
    return true;
}

Reply rankingAnswer(Ctx& c, const User& asker, const QList<Ranked>& list, int limit) {
    const store::RankingRules rules = store::rankingRules(c.db);
    if (rules.rows > 0) limit = std::min(limit, rules.rows);
    QJsonObject result;
    QJsonArray students;
    for (int i = 0; i < list.size(); ++i) {
        const Ranked& r = list[i];
        if (i < limit) students.append(row(r, shownInFull(rules, asker, r.u)));
        if (r.u.id == asker.id) result.insert("user", row(r, true));
    }
    if (list.isEmpty()) return fail(QStringLiteral("No Data Available")).as(asker.id);
    result.insert("student", students);
    return ok(result).as(asker.id);
}
} // namespace

Reply api::schoolGrades(Ctx& c, const Fields&) {
    QJsonArray grades;
    for (const store::GradeRow& g : store::schoolGrades(c.db, c.settings.school_id))
        grades.append(QJsonObject{{"grade_id", g.id}, {"grade_name_en", g.nameEn}, {"grade_name_tc", g.nameTc}});
    if (grades.isEmpty()) return fail(QStringLiteral("No Data Available"));
    return ok(QJsonObject{{"grade", grades}});
}

Reply api::schoolClasses(Ctx& c, const Fields& f) {
    const QJsonValue g = f.value("grade");
    const QString grade = g.isArray() ? g.toArray().at(0).toString() : f.text("grade");
    QJsonArray rooms;
    for (const store::ClassRow& r : store::schoolClasses(c.db, f.text("school_id"), grade))
        rooms.append(QJsonObject{{"classroom_code", r.code}, {"classroom_name", r.name}});
    if (rooms.isEmpty()) return failWith(QStringLiteral("No Data Available"), QJsonObject{{"result", QJsonObject{}}});
    return ok(QJsonObject{{"classroom", rooms}});
}

Reply api::gemRanking(Ctx& c, const Fields& f, const User& u) {
    const QString type = f.text("gem_type");
    const QList<GemKind> kinds = gemKinds(c.db, u.school);
    int index = -1;
    for (int i = 0; i < kinds.size(); ++i)
        if (kinds[i].nameTc == type || kinds[i].nameEn == type) index = i;
    if (index < 0) return fail(QStringLiteral("No Data Available")).as(u.id);
    return rankingAnswer(c, u, rank(c, u, f.text("grade"), f.text("class"), index), INT_MAX);
}

Reply api::totalRanking(Ctx& c, const Fields& f, const User& u) {
    const int count = int(std::clamp<qint64>(f.integer("count").value_or(50), 1, 500));
    return rankingAnswer(c, u, rank(c, u, f.text("grade"), f.text("class"), -1), count);
}

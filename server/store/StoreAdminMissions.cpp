#include "store/StoreAdmin.h"

#include "store/Db.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace store {
namespace {
QString gemsJsonText(const Gems& g) {
    return QString::fromUtf8(QJsonDocument(gemsJson(g)).toJson(QJsonDocument::Compact));
}
Gems gemsOf(const QString& json) {
    const QJsonArray a = QJsonDocument::fromJson(json.toUtf8()).array();
    Gems g{};
    for (int i = 0; i < 5 && i < a.size(); ++i)
        g[std::size_t(i)] = a.at(i).toInteger();
    return g;
}
} // namespace

QList<Mission> missions(Db& db, const QString& school) {
    QList<Mission> out;
    for (const Row& r : db.select("SELECT id, tag, name, info, open_time, close_time, repeat_note, retired FROM tasks "
                                  "WHERE school_id = ?1 ORDER BY retired, id",
                                  {school})) {
        Mission m;
        m.id = r[0].toLongLong();
        m.tag = r[1].toString();
        m.name = r[2].toString();
        m.info = r[3].toString();
        m.openDate = r[4].toString();
        m.closeDate = r[5].toString();
        m.repeatNote = r[6].toString();
        m.retired = r[7].toLongLong() != 0;
        for (const Row& l : db.select("SELECT title, reward FROM task_levels WHERE task_id = ?1 ORDER BY idx", {m.id}))
            m.levels.append(MissionLevel{l[0].toString(), gemsOf(l[1].toString())});
        for (const Row& g : db.select("SELECT g.name_en FROM task_grades x JOIN grades g ON g.id = x.grade_id "
                                      "WHERE x.task_id = ?1 ORDER BY g.ord",
                                      {m.id}))
            m.grades << g[0].toString();
        out.append(m);
    }
    return out;
}

std::variant<qint64, QString> saveMission(Db& db, const QString& school, const Mission& m, const QString& actor) {
    Gems lo{}, hi{};
    for (int i = 0; i < 5; ++i) {
        lo[std::size_t(i)] = m.levels.isEmpty() ? 0 : m.levels.first().reward[std::size_t(i)];
        for (const MissionLevel& l : m.levels) {
            lo[std::size_t(i)] = std::min(lo[std::size_t(i)], l.reward[std::size_t(i)]);
            hi[std::size_t(i)] = std::max(hi[std::size_t(i)], l.reward[std::size_t(i)]);
        }
    }
    Db::Transaction tx(db);
    QStringList gradeIds;
    for (const QString& g : m.grades) {
        const Row r = db.one("SELECT id FROM grades WHERE school_id = ?1 AND (name_en = ?2 OR name_tc = ?2 OR id = ?2)",
                             {school, g});
        if (r.isEmpty()) return QStringLiteral("There is no grade %1").arg(g);
        gradeIds << r[0].toString();
    }
    qint64 id = m.id;
    const QVariantList values{school,           m.tag,           m.name,       m.info,
                              m.openDate,       m.closeDate,     m.repeatNote, m.repeatNote.isEmpty() ? 0 : 1,
                              gemsJsonText(lo), gemsJsonText(hi)};
    if (id == 0) {
        id = db.insert("INSERT INTO tasks (school_id, tag, name, info, open_time, close_time, repeat_note, repeatable, "
                       "reward_min, reward_max) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                       values);
        audit(db, actor, QStringLiteral("mission added"), QStringLiteral("%1 (%2)").arg(m.name).arg(id));
    } else {
        QVariantList v = values;
        v.append(id);
        if (db.run(
                "UPDATE tasks SET tag = ?2, name = ?3, info = ?4, open_time = ?5, close_time = ?6, repeat_note = ?7, "
                "repeatable = ?8, reward_min = ?9, reward_max = ?10 WHERE school_id = ?1 AND id = ?11",
                v) != 1)
            return QStringLiteral("There is no mission %1").arg(id);
        db.run("DELETE FROM task_levels WHERE task_id = ?1", {id});
        db.run("DELETE FROM task_grades WHERE task_id = ?1", {id});
        audit(db, actor, QStringLiteral("mission changed"), QStringLiteral("%1 (%2)").arg(m.name).arg(id));
    }
    for (int l = 0; l < m.levels.size(); ++l)
        db.run("INSERT INTO task_levels (task_id, idx, title, reward) VALUES (?1, ?2, ?3, ?4)",
               {id, l, m.levels[l].title, gemsJsonText(m.levels[l].reward)});
    for (const QString& g : gradeIds)
        db.run("INSERT INTO task_grades (task_id, grade_id) VALUES (?1, ?2)", {id, g});
    tx.commit();
    return id;
}

std::optional<QString> retireMission(Db& db, const QString& school, qint64 id, const QString& actor) {
    Db::Transaction tx(db);
    if (db.run("UPDATE tasks SET retired = 1 WHERE id = ?1 AND school_id = ?2 AND retired = 0", {id, school}) != 1)
        return QStringLiteral("There is no open mission %1").arg(id);
    audit(db, actor, QStringLiteral("mission retired"), QString::number(id));
    tx.commit();
    return std::nullopt;
}

void savePicture(Db& db, const QString& school, const QString& path, const QByteArray& png) {
    db.run("INSERT INTO product_pictures (path, school_id, png_base64) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (path) DO UPDATE SET png_base64 = excluded.png_base64",
           {path, school, QString::fromLatin1(png.toBase64())});
}

std::optional<QByteArray> picture(Db& db, const QString& school, const QString& path) {
    const Row r = db.one("SELECT png_base64 FROM product_pictures WHERE path = ?1 AND school_id = ?2", {path, school});
    if (r.isEmpty()) return std::nullopt;
    return QByteArray::fromBase64(r[0].toString().toLatin1());
}

} // namespace store

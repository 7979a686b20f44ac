#include "store/StoreAdmin.h"

#include "api/Protocol.h"
#include "store/Db.h"

#include <QDate>
#include <QRegularExpression>

namespace store {
namespace {
struct ClassRow {
    QString code, name, gradeId;
    qint64 ord = 0;
};
QList<ClassRow> classes(Db& db, const QString& school) {
    QList<ClassRow> out;
    for (const Row& r :
         db.select("SELECT c.code, c.name, c.grade_id, g.ord FROM classes c JOIN grades g ON g.id = c.grade_id "
                   "WHERE c.school_id = ?1 ORDER BY g.ord, c.name",
                   {school}))
        out.append(ClassRow{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toLongLong()});
    return out;
}
// The grade after the class's own, by order; "" for the last.
QString nextGrade(Db& db, const QString& school, qint64 ord) {
    return db.one("SELECT id FROM grades WHERE school_id = ?1 AND ord > ?2 ORDER BY ord LIMIT 1", {school, ord})
        .value(0)
        .toString();
}
} // namespace

QList<YearMove> proposedYearEnd(Db& db, const QString& school) {
    static const QRegularExpression lead(QStringLiteral("^(\\d+)(.*)$"));
    QList<YearMove> out;
    const QList<ClassRow> all = classes(db, school);
    for (const ClassRow& c : all) {
        if (db.one("SELECT 1 FROM users WHERE class_code = ?1 AND identity > 2 AND disabled = 0", {c.code}).isEmpty())
            continue;
        const QString next = nextGrade(db, school, c.ord);
        QString to;
        if (!next.isEmpty()) {
            const auto m = lead.match(c.name);
            to = m.hasMatch() ? QString::number(m.captured(1).toInt() + 1) + m.captured(2)
                              : c.name + QStringLiteral("+");
        }
        out.append(YearMove{c.name, to});
    }
    return out;
}

QString lastYearEnd(Db& db) {
    return setting(db, QStringLiteral("year_end_at"));
}

bool yearEndedRecently(Db& db) {
    // Ten months: a school ends one year once, whether in July or in the first days of September.
    const QDate last = QDate::fromString(lastYearEnd(db), Qt::ISODate);
    return last.isValid() && last.daysTo(QDate::currentDate()) < 300;
}

YearResult yearEnd(Db& db, const QString& school, const QList<YearMove>& moves, bool resetBalances, bool dryRun,
                   const QString& actor, bool makeNewClasses) {
    YearResult res;
    Db::Transaction tx(db);
    db.lockStore();
    const QList<ClassRow> all = classes(db, school);
    auto find = [&all](const QString& name) -> const ClassRow* {
        for (const ClassRow& c : all)
            if (c.name == name) return &c;
        return nullptr;
    };
    // Who is in each class before anything moves, so 4A to 5A and 5A to 6A do not run together.
    QList<QPair<QStringList, const YearMove*>> plan;
    QSet<QString> from;
    for (const YearMove& m : moves) {
        const ClassRow* c = find(m.fromClass);
        if (!c) {
            res.problems << QStringLiteral("There is no class %1").arg(m.fromClass);
            continue;
        }
        if (from.contains(m.fromClass)) res.problems << QStringLiteral("The class %1 is named twice").arg(m.fromClass);
        from.insert(m.fromClass);
        if (!m.toClass.isEmpty() && !find(m.toClass)) {
            if (nextGrade(db, school, c->ord).isEmpty())
                res.problems << QStringLiteral("The class %1 is new and there is no grade after %2's")
                                    .arg(m.toClass, m.fromClass);
            else if (!res.newClasses.contains(m.toClass))
                res.newClasses << m.toClass;
        }
        QStringList ids;
        for (const Row& r : db.select(
                 "SELECT id FROM users WHERE class_code = ?1 AND identity > 2 AND disabled = 0 ORDER BY id", {c->code}))
            ids << r[0].toString();
        plan.append({ids, &m});
    }
    for (const ClassRow& c : all)
        if (!from.contains(c.name) &&
            !db.one("SELECT 1 FROM users WHERE class_code = ?1 AND identity > 2 AND disabled = 0", {c.code}).isEmpty())
            res.unmoved << c.name;
    if (!dryRun && !makeNewClasses && !res.newClasses.isEmpty())
        res.problems << QStringLiteral("The school has no class %1; say so to make it")
                            .arg(res.newClasses.join(QStringLiteral(", ")));
    if (!res.problems.isEmpty()) return res;
    for (const auto& [ids, m] : plan) {
        if (m->toClass.isEmpty()) {
            res.left += int(ids.size());
            res.lines << QStringLiteral("%1: %2 students leave").arg(m->fromClass).arg(ids.size());
        } else {
            res.moved += int(ids.size());
            res.lines << QStringLiteral("%1 → %2: %3 students").arg(m->fromClass, m->toClass).arg(ids.size());
        }
    }
    if (resetBalances) res.lines << QStringLiteral("every balance goes back to 0");
    if (dryRun) return res;
    for (const auto& [ids, m] : plan) {
        if (m->toClass.isEmpty()) {
            for (const QString& id : ids) {
                db.run("UPDATE users SET disabled = 1, left_at = ?2 WHERE id = ?1", {id, nowText()});
                db.run("DELETE FROM sessions WHERE user_id = ?1", {id});
            }
            continue;
        }
        QString code;
        if (const ClassRow* to = find(m->toClass)) {
            code = to->code;
        } else {
            const ClassRow* c = find(m->fromClass);
            code = db.one("SELECT 1 FROM classes WHERE code = ?1", {m->toClass}).isEmpty()
                       ? m->toClass
                       : school + QLatin1Char(':') + m->toClass;
            db.run("INSERT INTO classes (code, school_id, grade_id, name) VALUES (?1, ?2, ?3, ?4)",
                   {code, school, nextGrade(db, school, c->ord), m->toClass});
        }
        for (const QString& id : ids)
            db.run("UPDATE users SET class_code = ?2 WHERE id = ?1", {id, code});
    }
    if (resetBalances) {
        // Each balance leaves with a record of its own: history still adds up.
        for (const Row& r : db.select("SELECT id, g0, g1, g2, g3, g4 FROM users WHERE school_id = ?1 AND identity > 2 "
                                      "AND (g0 <> 0 OR g1 <> 0 OR g2 <> 0 OR g3 <> 0 OR g4 <> 0)",
                                      {school})) {
            Gems minus{};
            for (int i = 0; i < 5; ++i)
                minus[std::size_t(i)] = -r[1 + i].toLongLong();
            awardGems(db, r[0].toString(), minus, QStringLiteral("School year ended"),
                      QStringLiteral("Balances start again"), QStringLiteral("yearend"), {}, {}, actor);
        }
    }
    db.run("INSERT INTO meta (key, value) VALUES ('setting.year_end_at', ?1) "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
           {QDate::currentDate().toString(Qt::ISODate)});
    audit(db, actor, QStringLiteral("school year ended"),
          QStringLiteral("%1 moved, %2 left%3")
              .arg(res.moved)
              .arg(res.left)
              .arg(resetBalances ? QStringLiteral(", balances reset") : QString()));
    tx.commit();
    return res;
}

} // namespace store

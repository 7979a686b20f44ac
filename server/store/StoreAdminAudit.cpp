#include "store/StoreAdmin.h"

#include "api/Protocol.h"
#include "store/Db.h"
#include "store/GemKinds.h"

namespace store {

void ensureSchool(Db& db, const QString& school) {
    if (!db.one("SELECT 1 FROM schools WHERE id = ?1", {school}).isEmpty()) return;
    db.run("INSERT INTO schools (id, name_en, name_tc) VALUES (?1, ?2, ?3) ON CONFLICT (id) DO NOTHING",
           {school, QStringLiteral("Our School"), QStringLiteral("本校")});
    for (int i = 0; i < 5; ++i)
        db.run("INSERT INTO gem_kinds (school_id, idx, name_en, name_tc, info) VALUES (?1, ?2, ?3, ?4, ?5) "
               "ON CONFLICT (school_id, idx) DO NOTHING",
               {school, i, QLatin1String(kFirstGemKinds[i].nameEn), QString::fromUtf8(kFirstGemKinds[i].nameTc),
                QLatin1String(kFirstGemKinds[i].info)});
}

void nameSchool(Db& db, const QString& school, const QString& nameEn, const QString& nameTc, const QString& actor) {
    Db::Transaction tx(db);
    ensureSchool(db, school);
    db.run("UPDATE schools SET name_en = CASE WHEN ?2 = '' THEN name_en ELSE ?2 END, "
           "name_tc = CASE WHEN ?3 = '' THEN name_tc ELSE ?3 END WHERE id = ?1",
           {school, nameEn.trimmed(), nameTc.trimmed()});
    audit(db, actor, QStringLiteral("name school"), nameEn.trimmed() + QStringLiteral(" / ") + nameTc.trimmed());
    tx.commit();
}

void audit(Db& db, const QString& actor, const QString& action, const QString& detail) {
    db.run("INSERT INTO audit (at, actor, action, detail) VALUES (?1, ?2, ?3, ?4)",
           {nowText(), actor.isEmpty() ? QStringLiteral("-") : actor, action, detail});
}

void auditNow(Db& db, const QString& actor, const QString& action, const QString& detail) {
    Db::Transaction tx(db);
    audit(db, actor, action, detail);
    tx.commit();
}

QList<AuditRow> auditTrail(Db& db, int limit, qint64 beforeId) {
    QList<AuditRow> out;
    for (const Row& r : db.select("SELECT id, at, actor, action, detail FROM audit WHERE (?1 = 0 OR id < ?1) "
                                  "ORDER BY id DESC LIMIT ?2",
                                  {beforeId, limit}))
        out.append(AuditRow{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()});
    return out;
}

QString setting(Db& db, const QString& key, const QString& fallback) {
    const Row r = db.one("SELECT value FROM meta WHERE key = ?1", {QStringLiteral("setting.") + key});
    return r.isEmpty() ? fallback : r[0].toString();
}

void setSetting(Db& db, const QString& actor, const QString& key, const QString& value) {
    setSettings(db, actor, {{key, value}});
}

void setSettings(Db& db, const QString& actor, const QList<std::pair<QString, QString>>& values) {
    Db::Transaction tx(db);
    for (const auto& [key, value] : values) {
        db.run("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
               {QStringLiteral("setting.") + key, value});
        audit(db, actor, QStringLiteral("setting"), key + QLatin1Char('=') + value);
    }
    tx.commit();
}

} // namespace store

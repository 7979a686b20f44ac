#include "store/StoreSeed.h"

#include "store/Db.h"

namespace store::seed {

bool hasSchool(Db& db, const QString& school) {
    return !db.one("SELECT 1 FROM schools WHERE id = ?1", {school}).isEmpty();
}

void addSchool(Db& db, const QString& school, const QString& nameEn, const QString& nameTc) {
    db.run("INSERT INTO schools (id, name_en, name_tc) VALUES (?1, ?2, ?3)", {school, nameEn, nameTc});
}

void addGemKind(Db& db, const QString& school, int idx, const QString& nameEn, const QString& nameTc,
                const QString& info) {
    db.run("INSERT INTO gem_kinds (school_id, idx, name_en, name_tc, info) VALUES (?1, ?2, ?3, ?4, ?5)",
           {school, idx, nameEn, nameTc, info});
}

void addGrade(Db& db, const QString& id, const QString& school, const QString& nameEn, const QString& nameTc, int ord) {
    db.run("INSERT INTO grades (id, school_id, name_en, name_tc, ord) VALUES (?1, ?2, ?3, ?4, ?5)",
           {id, school, nameEn, nameTc, ord});
}

void addClass(Db& db, const QString& code, const QString& school, const QString& gradeId, const QString& name) {
    db.run("INSERT INTO classes (code, school_id, grade_id, name) VALUES (?1, ?2, ?3, ?4)",
           {code, school, gradeId, name});
}

void addStudent(Db& db, const QString& id, const QString& school, const QString& login, const QString& pwHash,
                const QString& nameEn, const QString& nameTc, const QString& classCode, const QString& classNum,
                const QString& gender) {
    db.run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, class_code, "
           "class_num, gender) VALUES (?1, ?2, ?3, ?4, 3, ?5, ?6, ?7, ?8, ?9)",
           {id, school, login, pwHash, nameEn, nameTc, classCode, classNum, gender});
}

void addStaff(Db& db, const QString& id, const QString& school, const QString& login, const QString& pwHash,
              int identity, const QString& nameEn, const QString& nameTc, const QString& position,
              const QString& gender) {
    db.run("INSERT INTO users (id, school_id, user_name, pw_hash, identity, name_en, name_tc, position_en, gender) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
           {id, school, login, pwHash, identity, nameEn, nameTc, position, gender});
}

qint64 addMission(Db& db, const QString& school, const Mission& m) {
    return db.insert(
        "INSERT INTO tasks (school_id, tag, name, info, open_time, close_time, repeat_note, repeatable, "
        "reward_min, reward_max) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        {school, m.tag, m.name, m.info, m.open, m.close, m.repeatNote, m.repeatable ? 1 : 0, m.rewardMin, m.rewardMax});
}

void addMissionLevel(Db& db, qint64 missionId, int idx, const QString& title, const QString& reward) {
    db.run("INSERT INTO task_levels (task_id, idx, title, reward) VALUES (?1, ?2, ?3, ?4)",
           {missionId, idx, title, reward});
}

QList<MissionName> missions(Db& db) {
    QList<MissionName> out;
    for (const Row& r : db.select("SELECT id, name FROM tasks ORDER BY id"))
        out.append(MissionName{r[0].toLongLong(), r[1].toString()});
    return out;
}

QList<Level> missionLevels(Db& db, qint64 missionId) {
    QList<Level> out;
    for (const Row& r : db.select("SELECT idx, reward FROM task_levels WHERE task_id = ?1", {missionId}))
        out.append(Level{r[0].toInt(), r[1].toString()});
    return out;
}

QVariant missionId(Db& db, const QString& school, const QString& name) {
    return db.one("SELECT id FROM tasks WHERE school_id = ?1 AND name = ?2", {school, name}).value(0);
}

void addProductType(Db& db, const QString& school, const QString& name, const QString& nameTc, int ord) {
    db.run("INSERT INTO product_types (school_id, name, name_tc, ord) VALUES (?1, ?2, ?3, ?4)",
           {school, name, nameTc, ord});
}

QList<qint64> productTypes(Db& db, const QString& school) {
    QList<qint64> out;
    for (const Row& r : db.select("SELECT id FROM product_types WHERE school_id = ?1 ORDER BY ord", {school}))
        out.append(r[0].toLongLong());
    return out;
}

void addProduct(Db& db, const QString& school, qint64 typeId, const QString& name, const QString& path, int price,
                int stock, bool once) {
    db.run(
        "INSERT INTO products (school_id, type_id, name, path, price, stock, once) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        {school, typeId, name, path, price, stock, once ? 1 : 0});
}

Price productByName(Db& db, const QString& school, const QString& name) {
    const Row p = db.one("SELECT id, price FROM products WHERE name = ?1 AND school_id = ?2", {name, school});
    return Price{p.value(0).toLongLong(), p.value(1).toLongLong()};
}

void addPurchase(Db& db, qint64 productId, const QString& userId, const QString& alloc, const QString& at) {
    db.run("INSERT INTO purchases (product_id, user_id, alloc, at) VALUES (?1, ?2, ?3, ?4)",
           {productId, userId, alloc, at});
}

void takeFromStock(Db& db, qint64 productId) {
    db.run("UPDATE products SET stock = stock - 1 WHERE id = ?1", {productId});
}

void addPlan(Db& db, const QString& userId, const QString& text, int complete, const QString& created) {
    db.run("INSERT INTO plans (user_id, plan_text, complete, created) VALUES (?1, ?2, ?3, ?4)",
           {userId, text, complete, created});
}

void addPlanEvent(Db& db, const QString& school, const QString& date, const QString& titleEn, const QString& titleTc,
                  const QString& detail) {
    db.run("INSERT INTO school_plan (school_id, date, title_en, title_tc, detail) VALUES (?1, ?2, ?3, ?4, ?5)",
           {school, date, titleEn, titleTc, detail});
}

Gems gemsOf(Db& db, const QString& userId) {
    const Row r = db.one("SELECT g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {userId});
    Gems g{};
    for (int i = 0; i < 5 && i < r.size(); ++i)
        g[std::size_t(i)] = r[i].toLongLong();
    return g;
}

qint64 highestOfKind(Db& db, const QString& school, int kind, const QString& except) {
    // One fixed statement per kind: no SQL is built from values.
    static const char* const sql[] = {
        "SELECT COALESCE(MAX(g0), 0) FROM users WHERE school_id = ?1 AND identity > 2 AND id <> ?2",
        "SELECT COALESCE(MAX(g1), 0) FROM users WHERE school_id = ?1 AND identity > 2 AND id <> ?2",
        "SELECT COALESCE(MAX(g2), 0) FROM users WHERE school_id = ?1 AND identity > 2 AND id <> ?2",
        "SELECT COALESCE(MAX(g3), 0) FROM users WHERE school_id = ?1 AND identity > 2 AND id <> ?2",
        "SELECT COALESCE(MAX(g4), 0) FROM users WHERE school_id = ?1 AND identity > 2 AND id <> ?2"};
    return db.one(sql[kind], {school, except}).value(0).toLongLong();
}

qint64 highestTotal(Db& db, const QString& school, const QString& except) {
    return db
        .one("SELECT COALESCE(MAX(g0 + g1 + g2 + g3 + g4), 0) FROM users WHERE school_id = ?1 AND identity > 2 "
             "AND id <> ?2",
             {school, except})
        .value(0)
        .toLongLong();
}

void markSeeded(Db& db, const QString& at) {
    db.run("INSERT INTO meta (key, value) VALUES ('demo_seeded', ?1) "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
           {at});
}

} // namespace store::seed

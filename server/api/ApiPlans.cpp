// The personal plan list (five slots) and the paged reward records.
#include "api/Api.h"
#include "store/Db.h"
#include "store/Users.h"

namespace {
constexpr int kPlanSlots = 5;
constexpr int kRecordsPerPage = 10;

// The app echoes a plan id as JSON text, so a quoted id must still name the plan.
QString bareId(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.front() == QLatin1Char('"') && s.back() == QLatin1Char('"')) s = s.mid(1, s.size() - 2);
    return s;
}
} // namespace

Reply api::getPlanning(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (std::holds_alternative<Reply>(who))
        return fail(QStringLiteral("Unable to get planning")).as(f.text("user_id"));
    const User& u = std::get<User>(who);
    QJsonArray plans;
    for (const Row& r : c.db.select("SELECT id, plan_text, complete FROM plans WHERE user_id = ?1 ORDER BY id LIMIT ?2",
                                    {u.id, kPlanSlots}))
        plans.append(QJsonObject{{"plan_id", r[0].toString()}, {"plan_text", r[1].toString()}, {"complete", r[2].toInt()}});
    return ok(QJsonObject{{"message", plans}}).as(u.id);
}

Reply api::addPlanning(Ctx& c, const Fields& f) {
    auto who = requireUser(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const QString text = f.text("plan_text").trimmed();
    if (text.isEmpty()) return fail(QStringLiteral("The plan cannot be empty")).as(u.id);
    Db::Transaction tx(c.db);
    lockUser(c.db, u.id); // the count below holds until commit, whichever process adds the next plan
    if (c.db.one("SELECT COUNT(*) FROM plans WHERE user_id = ?1", {u.id})[0].toInt() >= kPlanSlots)
        return fail(QStringLiteral("All five plans are in use")).as(u.id);
    const qint64 id = c.db.insert("INSERT INTO plans (user_id, plan_text, complete, created) VALUES (?1, ?2, 0, ?3)",
                                  {u.id, text, nowText()});
    tx.commit();
    // A number, because the app keeps this member's JSON text as the plan id.
    return ok(QJsonObject{{"message", QStringLiteral("Plan added")}, {"plan", double(id)}}).as(u.id);
}

Reply api::completePlanning(Ctx& c, const Fields& f) {
    auto who = requireUser(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const auto step = f.integer("complete");
    if (!step || (*step != 1 && *step != 2)) return fail(QStringLiteral("Unknown completion step")).as(u.id);
    const int changed = c.db.run(
        "UPDATE plans SET complete = CASE WHEN complete > ?3 THEN complete ELSE ?3 END WHERE id = ?1 AND user_id = ?2",
        {bareId(f.text("plan_id")), u.id, *step});
    if (changed == 0) return fail(QStringLiteral("No such plan")).as(u.id);
    return ok(QJsonObject{{"message", QStringLiteral("Plan updated")}}).as(u.id);
}

Reply api::rewardRecords(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const QString start = f.text("start_time");
    const QString end = f.text("end_time"); // "... 24:00:00" sorts after every time of that day
    const qint64 page = f.integer("page").value_or(0);
    if (page < 0) return fail(QStringLiteral("No Data Available")).as(u.id);
    // Staff see the awards they gave; students what they received.
    const char* where = u.isStudent() ? "r.user_id = ?1" : "r.awarded_by = ?1";
    const QByteArray countSql = QByteArray("SELECT COUNT(*) FROM records r WHERE ") + where + " AND r.at >= ?2 AND r.at <= ?3";
    const qint64 total = c.db.one(countSql.constData(), {u.id, start, end})[0].toLongLong();
    const qint64 pages = (total + kRecordsPerPage - 1) / kRecordsPerPage;
    if (total == 0 || page >= pages) return fail(QStringLiteral("No Data Available")).as(u.id);
    const QByteArray sql =
        QByteArray("SELECT r.title_en, r.at, r.g0, r.g1, r.g2, r.g3, r.g4, r.message, s.name_en FROM records r "
                   "JOIN users s ON s.id = r.user_id WHERE ") +
        where + " AND r.at >= ?2 AND r.at <= ?3 ORDER BY r.at DESC, r.id DESC LIMIT ?4 OFFSET ?5";
    QJsonArray names;
    for (const GemKind& k : gemKinds(c.db, u.school)) names.append(k.nameTc);
    QJsonArray list;
    for (const Row& r : c.db.select(sql.constData(), {u.id, start, end, kRecordsPerPage, page * kRecordsPerPage})) {
        QJsonArray nums;
        for (int i = 2; i < 7; ++i) nums.append(r[i].toLongLong());
        const QString title = u.isStudent() ? r[0].toString() : r[8].toString() + QStringLiteral(": ") + r[0].toString();
        list.append(QJsonObject{{"title_en", title},
                                {"datetime", r[1].toString()},
                                {"gem_num", nums},
                                {"gem_name", names},
                                {"message", r[7].toString()}});
    }
    Reply rep = ok(list);
    rep.body.insert("total_page", double(pages));
    return rep.as(u.id);
}

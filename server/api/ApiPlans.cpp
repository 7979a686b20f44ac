// The personal plan list (five slots) and the paged reward records.
#include "api/Api.h"
#include "store/StorePlans.h"
#include "store/StoreRecords.h"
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

Reply api::planningRefused(const Fields& f) {
    return fail(QStringLiteral("Unable to get planning")).as(f.text("user_id"));
}

Reply api::getPlanning(Ctx& c, const Fields&, const User& u) {
    QJsonArray plans;
    for (const store::Plan& p : store::plans(c.db, u.id, kPlanSlots))
        plans.append(QJsonObject{{"plan_id", p.id}, {"plan_text", p.text}, {"complete", p.complete}});
    return ok(QJsonObject{{"message", plans}}).as(u.id);
}

Reply api::addPlanning(Ctx& c, const Fields& f, const User& u) {
    const QString text = f.text("plan_text").trimmed();
    if (text.isEmpty()) return fail(QStringLiteral("The plan cannot be empty")).as(u.id);
    const auto id = store::addPlan(c.db, u.id, text, kPlanSlots);
    if (!id) return fail(QStringLiteral("All five plans are in use")).as(u.id);
    // A number, because the app keeps this member's JSON text as the plan id.
    return ok(QJsonObject{{"message", QStringLiteral("Plan added")}, {"plan", double(*id)}}).as(u.id);
}

Reply api::completePlanning(Ctx& c, const Fields& f, const User& u) {
    const auto step = f.integer("complete");
    if (!step || (*step != 1 && *step != 2)) return fail(QStringLiteral("Unknown completion step")).as(u.id);
    if (!store::completePlan(c.db, bareId(f.text("plan_id")), u.id, *step))
        return fail(QStringLiteral("No such plan")).as(u.id);
    return ok(QJsonObject{{"message", QStringLiteral("Plan updated")}}).as(u.id);
}

Reply api::rewardRecords(Ctx& c, const Fields& f, const User& u) {
    const QString start = f.text("start_time");
    const QString end = f.text("end_time"); // "... 24:00:00" sorts after every time of that day
    const qint64 page = f.integer("page").value_or(0);
    if (page < 0) return fail(QStringLiteral("No Data Available")).as(u.id);
    // Staff see the awards they gave; students what they received.
    const bool given = !u.isStudent();
    const qint64 total = store::recordCount(c.db, u.id, given, start, end);
    const qint64 pages = (total + kRecordsPerPage - 1) / kRecordsPerPage;
    if (total == 0 || page >= pages) return fail(QStringLiteral("No Data Available")).as(u.id);
    QJsonArray names;
    for (const GemKind& k : gemKinds(c.db, u.school))
        names.append(k.nameTc);
    QJsonArray list;
    for (const store::RecordLine& r :
         store::recordPage(c.db, u.id, given, start, end, kRecordsPerPage, page * kRecordsPerPage)) {
        QJsonArray nums;
        for (qint64 n : r.gems)
            nums.append(n);
        const QString title = given ? r.studentName + QStringLiteral(": ") + r.title : r.title;
        list.append(QJsonObject{
            {"title_en", title}, {"datetime", r.at}, {"gem_num", nums}, {"gem_name", names}, {"message", r.message}});
    }
    Reply rep = ok(list);
    rep.body.insert("total_page", double(pages));
    return rep.as(u.id);
}

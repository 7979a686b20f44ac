// The staff reward page: gems to a scanned student, or to students ticked in a list.
#include "EndpointTable.h"
#include "http/Limits.h"
#include "http/Log.h"
#include "store/Db.h"
#include "store/Retry.h"
#include "store/StoreAdmin.h"
#include "store/StoreSchool.h"
#include "texts/Texts.h"
#include "web/Web.h"
#include "web/WebCommon.h"

#include <httplib.h>

#include <stdexcept>

namespace {
using namespace web;
constexpr qint64 kMaxPerKind = limits::kMaxAwardPerKind;
// Up to this many students the page lists the whole school.
constexpr qint64 kWholeSchoolList = 200;

const QString kTitle = QStringLiteral("Reward gems"), kTitleTc = QStringLiteral("獎勵寶石");
const QString kStaffOnly = texts::text("staff.staff_only").en, kStaffOnlyTc = texts::text("staff.staff_only").tc;

void refuse(httplib::Response& res, int status, const QString& en, const QString& tc) {
    send(res, status, messagePage(kTitle, kTitleTc, Msg::Error, en, tc));
}

void page(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    const auto staff = staffOf(db, school, param(req, "code"));
    if (!staff) return refuse(res, 403, kStaffOnly, kStaffOnlyTc);
    const QString scanned = param(req, "id");
    Data d;
    if (!scanned.isEmpty()) {
        const auto s = findStudentByCode(db, school, scanned);
        if (!s)
            return refuse(res, 404, texts::text("staff.code_unknown", {scanned}).en,
                          texts::text("staff.code_unknown", {scanned}).tc);
        Data who;
        who.set("name_en", str(s->nameEn));
        who.set("name_tc", str(s->nameTc));
        who.set("class_name", str(s->className));
        who.set("num", str(s->classNum));
        who.set("id", str(s->id));
        d.set("scanned", who);
    } else {
        // A small school's students fit on one page; a larger one's are listed a class at a time.
        const QString cls = param(req, "class");
        const QStringList classes = store::studentClassNames(db, school);
        const bool chosen = classes.contains(cls);
        Data options = web::list();
        Data all;
        all.set("value", "");
        all.set("label", str(QStringLiteral("Choose a class 選擇班別")));
        options.push_back(all);
        for (const QString& c : classes) {
            Data o;
            o.set("value", str(c));
            o.set("label", str(c));
            if (c == cls) o.set("selected", true);
            options.push_back(o);
        }
        d.set("class_options", options);
        d.set("code", str(param(req, "code")));
        if (chosen || store::studentCount(db, school) <= kWholeSchoolList)
            d.set("student_classes", studentClasses(store::studentsInClassOrder(db, school, chosen ? cls : QString())));
        else
            d.set("choose_class", true);
    }
    const QList<GemKind> kinds = gemKinds(db, school);
    d.set("staff", str(staff->nameEn));
    d.set("hidden_fields", hiddenFields(req, {"code"}, staff->id));
    d.set("gems_legend_en", "Gems for each student");
    d.set("gems_legend_tc", "每位學生的寶石");
    d.set("gem_inputs",
          gemInputs(kinds, Gems{}, Gems{kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind}, Gems{}));
    send(res, 200, renderPage(kTitle, kTitleTc, QStringLiteral("reward"), d));
}

void award(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    if (refuseForgedForm(req, res, param(req, "code"))) return;
    const auto staff = staffOf(db, school, param(req, "code"));
    if (!staff) return refuse(res, 403, kStaffOnly, kStaffOnlyTc);
    const auto g = readGems(req, Gems{}, Gems{kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind, kMaxPerKind});
    if (!g || *g == Gems{})
        return refuse(res, 400, texts::text("staff.gems_1_100").en, texts::text("staff.gems_1_100").tc);
    const QStringList codes = params(req, "student");
    if (codes.isEmpty())
        return refuse(res, 400, texts::text("staff.choose_student").en, texts::text("staff.choose_student").tc);
    // Each student once, however many spellings of them the form holds.
    const Named named = studentsNamed(db, school, codes);
    if (named.chosen.isEmpty())
        return refuse(res, 400,
                      texts::text("staff.none_given").en + QStringLiteral(": ") +
                          named.refused.join(QStringLiteral("; ")),
                      texts::text("staff.none_given").tc);
    const QList<User>& chosen = named.chosen;
    QString title = param(req, "title").trimmed().left(80);
    if (title.isEmpty()) title = QStringLiteral("Reward");
    const QString message = param(req, "message").trimmed().left(200);
    const QList<GemKind> kinds = gemKinds(db, school);
    qint64 each = 0;
    for (qint64 n : *g)
        each += n;
    std::optional<QString> over;
    Data lines;
    try {
        lines = store::inTransaction(db, [&] {
            lockStudents(db, chosen);
            Data out = web::list();
            over = store::dailyCapRefusal(db, staff->id, 0, each * chosen.size());
            if (over) return out;
            for (const User& s : chosen) {
                awardGems(db, s.id, *g, title, message.isEmpty() ? QStringLiteral("From ") + staff->nameEn : message,
                          QStringLiteral("reward"), {}, {}, staff->id);
                out.push_back(resultLine(true, balanceLine(db, school, s.id, kinds)));
            }
            for (const QString& r : named.refused)
                out.push_back(resultLine(false, r));
            return out;
        });
    } catch (const DbError& e) {
        if (!e.conflict()) throw;
        return sendBusy(res);
    } catch (const std::range_error&) {
        return refuse(res, 400, texts::text("staff.balance_limit").en, texts::text("staff.balance_limit").tc);
    }
    if (over) {
        const auto [en, tc] = splitBilingual(*over);
        return refuse(res, 403, en, tc);
    }
    serverlog::line(QStringLiteral("https %1 user=%2 awarded %3 student(s)")
                        .arg(QString::fromStdString(req.path), staff->id)
                        .arg(chosen.size()));
    Data d;
    d.set("heading", str(title));
    d.set("chips", gemChips(kinds, *g, true));
    d.set("lines", lines);
    d.set("again", req.target);
    d.set("message", named.refused.isEmpty()
                         ? web::message(Msg::Done, texts::text("staff.awarded").en, texts::text("staff.awarded").tc,
                                        QStringLiteral("done"))
                         : web::message(Msg::Note, texts::text("staff.some_lines_refused").en,
                                        texts::text("staff.some_lines_refused").tc, QStringLiteral("done")));
    send(res, 200, renderPage(kTitle, kTitleTc, QStringLiteral("result"), d));
}
} // namespace

void web::serveRewardPage(Pages& s, Db& db, const QString& school, const QString& appCode) {
    const std::string path = rewardPagePath(appCode.toStdString());
    s.Get(path, [&db, school](const auto& q, auto& r) { page(db, school, q, r); });
    s.Post(path, [&db, school](const auto& q, auto& r) { award(db, school, q, r); });
}

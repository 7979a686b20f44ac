// Privacy: the notice the school writes, what it holds about one student, and leavers' names
// forgotten once their time is up.
#include "web/admin/ConsolePage.h"

#include "admin/StudentArchive.h"
#include "store/StoreAdmin.h"
#include "store/StorePrivacy.h"
#include "web/PrivacyNotice.h"

#include <QRegularExpression>

#include <httplib.h>

namespace console {
namespace {
void privacyPage(Ctx& c, std::optional<Data> msg, Page p = {}, int status = 200, const QString& date = {},
                 const QString& confirm = {}) {
    const web::PrivacyNotice n = web::privacyNotice(c.db);
    p.forms.push_back(
        saveForm("notice", "/admin/privacy", QStringLiteral("Privacy notice"), QStringLiteral("私隱聲明"),
                 QStringLiteral("Shown at /privacy and linked from every page; a blank line starts a new paragraph. "
                                "於 /privacy 顯示，每頁均有連結；空行即新段落。"))
            .area("notice_en", QStringLiteral("English"), QStringLiteral("英文"), n.en)
            .area("notice_tc", QStringLiteral("Chinese"), QStringLiteral("中文"), n.tc)
            .done());
    p.forms.push_back(
        Form("student_data", "/admin/privacy/student.zip", true,
             QStringLiteral("What the school holds about one student"), QStringLiteral("學校持有關於一名學生的資料"),
             QStringLiteral("Download"), QStringLiteral("下載"))
            .note(QStringLiteral("One archive: the account, records, orders, plans, kiosk scans and audit "
                                 "rows, as spreadsheets. 一個壓縮檔：帳戶、紀錄、訂單、計劃、自助站掃描及審計紀錄。"))
            .text("login", QStringLiteral("Login"), QStringLiteral("登入名稱"), {}, "text", true)
            .done());
    p.forms.push_back(
        Form("purge", "/admin/privacy/purge", true, QStringLiteral("Forget leavers' names"),
             QStringLiteral("刪除離校學生姓名"), QStringLiteral("Go on"), QStringLiteral("繼續"))
            .note(
                QStringLiteral("Students who left at a year end before the date lose their names, login, class number, "
                               "pictures and plans; their gem records stay, so reports still add up. The first step "
                               "only lists them. 於該日期前的學年結束時離校的學生，其姓名、登入名稱、學號、圖片及計劃"
                               "會被刪除；寶石紀錄保留。第一步只會列出名單。"))
            .text("left_before", QStringLiteral("Left before"), QStringLiteral("離校日期早於"), date, "date", true)
            .text("confirm", QStringLiteral("Number of students, typed to confirm"),
                  QStringLiteral("輸入學生人數以確認"), confirm, "number")
            .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Privacy"), QStringLiteral("私隱"), p, msg, status);
}
} // namespace

void privacyGet(Ctx& c) {
    privacyPage(c, std::nullopt);
}

void privacyPost(Ctx& c) {
    const QString en = field(c.req, "notice_en").trimmed(), tc = field(c.req, "notice_tc").trimmed();
    if (en.size() > 20000 || tc.size() > 20000)
        return privacyPage(c, errorMsg(QStringLiteral("The notice is too long. 聲明太長。")), {}, 400);
    store::setSetting(c.db, c.who.user.id, QStringLiteral("privacy_en"), en);
    store::setSetting(c.db, c.who.user.id, QStringLiteral("privacy_tc"), tc);
    privacyPage(c, doneMsg(QStringLiteral("Privacy notice saved"), QStringLiteral("私隱聲明已儲存")));
}

void privacyStudentZip(Ctx& c) {
    const QString login = field(c.req, "login").trimmed();
    const auto zip = archive::studentArchive(c.db, c.school, login);
    if (!zip)
        return privacyPage(c, errorMsg(QStringLiteral("There is no student %1. 沒有此學生。").arg(login)), {}, 404);
    store::audit(c.db, c.who.user.id, QStringLiteral("export student"), login);
    c.res.status = 200;
    c.res.set_header("Cache-Control", "no-store");
    const QString name = QStringLiteral("student-%1.zip")
                             .arg(login)
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    c.res.set_header("Content-Disposition", "attachment; filename=\"" + name.toStdString() + "\"");
    c.res.set_content(zip->constData(), std::size_t(zip->size()), "application/zip");
}

void privacyPurge(Ctx& c) {
    const QString date = field(c.req, "left_before").trimmed(), confirm = field(c.req, "confirm").trimmed();
    if (!isDate(date) || date.isEmpty())
        return privacyPage(c, errorMsg(QStringLiteral("Give the date as YYYY-MM-DD. 請輸入日期。")), {}, 400, date);
    const store::PurgeResult plan = store::purgeLeavers(c.db, c.school, date, true, c.who.user.id);
    Page p;
    if (plan.accounts.isEmpty())
        return privacyPage(c,
                           web::message(web::Msg::Note, QStringLiteral("No leaver left before %1").arg(date),
                                        QStringLiteral("沒有於 %1 前離校的學生").arg(date)),
                           {}, 200, date);
    if (confirm != QString::number(plan.accounts.size())) {
        for (const QString& a : plan.accounts)
            p.line(true, a);
        return privacyPage(
            c,
            web::message(web::Msg::Note,
                         QStringLiteral("%1 leavers would be forgotten. Type %1 to confirm.").arg(plan.accounts.size()),
                         QStringLiteral("將刪除 %1 名離校學生的資料。請輸入 %1 以確認。").arg(plan.accounts.size())),
            p, confirm.isEmpty() ? 200 : 400, date);
    }
    const store::PurgeResult r = store::purgeLeavers(c.db, c.school, date, false, c.who.user.id);
    for (const QString& a : r.accounts)
        p.line(true, a);
    privacyPage(c,
                doneMsg(QStringLiteral("%1 leavers' names forgotten").arg(r.accounts.size()),
                        QStringLiteral("已刪除 %1 名離校學生的資料").arg(r.accounts.size())),
                p, 200);
}

} // namespace console

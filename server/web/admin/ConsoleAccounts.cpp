// The console's home, the roster (import and export) and changes to one account.
#include "web/admin/ConsolePage.h"

#include "admin/AdminVerbs.h"
#include "admin/Picture.h"
#include "admin/Roster.h"
#include "http/Log.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "web/Page.h"
#include "web/Web.h"
#include "web/WebCommon.h"
#include "web/admin/CardSheet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

#include <httplib.h>

namespace console {
namespace {
void rosterPage(Page& p) {
    p.forms.push_back(
        Form("import", "/admin/roster", true, QStringLiteral("Import a roster"), QStringLiteral("匯入名冊"),
             QStringLiteral("Import"), QStringLiteral("匯入"))
            .note(QStringLiteral(
                "CSV in UTF-8 with the columns login,name_en,name_tc,role,grade,class,class_no,gender,password,status "
                "(status: active or left). One bad line refuses the whole file. Existing accounts keep their role "
                "and password unless you allow the changes. 整個檔案如有一行錯誤便不會匯入；"
                "除非勾選容許，現有帳戶的角色及密碼不會更改。"))
            .file("file", QStringLiteral("Roster file"), QStringLiteral("名冊檔案"), ".csv,text/csv")
            .check("dry_run", QStringLiteral("Dry run: only show what would change"),
                   QStringLiteral("試行：只顯示將會更改的內容"), true)
            .check("allow_changes", QStringLiteral("Allow changes to the role and password of existing accounts"),
                   QStringLiteral("容許更改現有帳戶的角色及密碼"), false)
            .done());
    p.forms.push_back(Form("account", "/admin/accounts", true, QStringLiteral("One account"),
                           QStringLiteral("個別帳戶"), QStringLiteral("Apply"), QStringLiteral("套用"))
                          .text("login", QStringLiteral("Login"), QStringLiteral("登入名稱"), {}, "text", true)
                          .select("do", QStringLiteral("Change"), QStringLiteral("更改"),
                                  {{"disable", QStringLiteral("Disable (ends its sessions) 停用")},
                                   {"enable", QStringLiteral("Enable 啟用")},
                                   {"reset", QStringLiteral("New password 新密碼")}},
                                  QStringLiteral("disable"))
                          .text("password",
                                QStringLiteral("New password (at least %1 characters, students %2)")
                                    .arg(Password::kMinStaffLength)
                                    .arg(Password::kMinStudentLength),
                                QStringLiteral("新密碼（最少%1個字元，學生%2個）")
                                    .arg(Password::kMinStaffLength)
                                    .arg(Password::kMinStudentLength),
                                {}, "password")
                          .done());
    Table t("roster-export", QStringLiteral("Export"), QStringLiteral("匯出"), {});
    t.link(QStringLiteral("/admin/roster.csv"), "export-roster", QStringLiteral("Roster as CSV"),
           QStringLiteral("名冊 CSV"));
    Data td = t.done();
    td.set("is_empty", false);
    td.set("head", web::list());
    p.tables.push_back(td);
}
} // namespace

void home(Ctx& c) {
    struct Link {
        const char* key;
        const char* href;
        const char* en;
        const char* tc;
        bool adminOnly;
    };
    static const Link links[] = {
        {"people", "/admin/people", "Accounts", "帳戶", true},
        {"roster", "/admin/roster", "Accounts and roster", "帳戶及名冊", true},
        {"missions", "/admin/missions", "Missions", "任務", true},
        {"products", "/admin/products", "Shop products", "商店貨品", true},
        {"orders", "/admin/orders", "Orders", "訂單", false},
        {"awards", "/admin/awards", "Awards", "獎勵紀錄", false},
        {"cards", "/admin/cards", "Student cards", "學生證", false},
        {"reports", "/admin/reports", "Reports", "報告", true},
        {"settings", "/admin/settings", "Limits and settings", "上限及設定", true},
        {"year", "/admin/year", "School year", "學年", true},
        {"audit", "/admin/audit", "Audit trail", "審計紀錄", true},
        {"privacy", "/admin/privacy", "Privacy", "私隱", true},
        {"school", "/admin/school", "The school's name", "學校名稱", true},
    };
    Data pages = web::list();
    for (const Link& l : links) {
        if (l.adminOnly && !c.who.administrator) continue;
        Data p;
        p.set("key", l.key);
        p.set("href", l.href);
        p.set("en", l.en);
        p.set("tc", QString::fromUtf8(l.tc).toStdString());
        pages.push_back(p);
    }
    Data d;
    d.set("who", str(whoText(c.who)));
    d.set("pages", pages);
    d.set("today", today(c));
    web::send(c.res, 200,
              web::renderPage(QStringLiteral("Console"), QStringLiteral("管理"), QStringLiteral("console_home"), d));
}

void rosterGet(Ctx& c) {
    Page p;
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p);
}

void rosterPost(Ctx& c) {
    Page p;
    QByteArray file = upload(c.req, "file");
    if (file.isEmpty()) file = field(c.req, "csv").toUtf8();
    const bool dry = field(c.req, "dry_run") == QLatin1String("1");
    std::optional<Data> msg;
    if (file.isEmpty()) {
        msg = errorMsg(QStringLiteral("Choose a roster file. 請選擇名冊檔案。"));
    } else {
        roster::Options o;
        o.dryRun = dry;
        o.allowRoleAndPasswordChanges = field(c.req, "allow_changes") == QLatin1String("1");
        o.actor = c.who.user.id;
        o.actorLogin = c.who.user.userName;
        o.fileName = QString::fromStdString(c.req.get_file_value("file").filename);
        const roster::Report r = roster::importCsv(c.db, c.school, file, o);
        if (!r.problems.isEmpty()) {
            msg = errorMsg(QStringLiteral("Nothing was imported: the file has problems. 檔案有錯誤，未有匯入。"));
            for (const QString& pr : r.problems)
                p.line(false, pr);
        } else {
            msg = dry ? web::message(web::Msg::Note,
                                     QStringLiteral("Dry run: %1 to add, %2 to update, %3 unchanged; nothing written")
                                         .arg(r.added.size())
                                         .arg(r.updated.size())
                                         .arg(r.unchanged.size()),
                                     QStringLiteral("試行：沒有寫入任何資料"), QStringLiteral("done"))
                      : doneMsg(QStringLiteral("Imported: %1 added, %2 updated, %3 unchanged")
                                    .arg(r.added.size())
                                    .arg(r.updated.size())
                                    .arg(r.unchanged.size()),
                                QStringLiteral("已匯入"));
            for (const QString& l : r.added)
                p.line(true, (dry ? QStringLiteral("would add ") : QStringLiteral("added ")) + l);
            for (const QString& l : r.updated)
                p.line(true, (dry ? QStringLiteral("would update ") : QStringLiteral("updated ")) + l);
            for (const QString& l : r.roleAndPasswordChanges)
                p.line(true, (dry ? QStringLiteral("would change ") : QStringLiteral("changed ")) + l);
            for (const QString& l : r.notAllowed)
                p.line(false, l);
            if (!r.madePasswords.isEmpty()) {
                Table t("passwords", QStringLiteral("New passwords, shown only now"),
                        QStringLiteral("新密碼（只顯示一次）"), {{"Login", "登入名稱"}, {"Password", "密碼"}});
                for (const auto& [login, pw] : r.madePasswords)
                    t.rows.push_back(Row_().cell(login).cell(pw).done());
                p.tables.push_back(t.done());
            }
        }
    }
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p, msg);
}

void accountsPost(Ctx& c) {
    Page p;
    const QString login = field(c.req, "login").trimmed();
    const QString what = field(c.req, "do");
    std::optional<QString> err;
    if (what == QLatin1String("reset")) {
        err = store::resetPassword(c.db, c.school, login, field(c.req, "password"), c.who.user.id);
    } else if (what == QLatin1String("disable") || what == QLatin1String("enable")) {
        if (what == QLatin1String("disable") && login == c.who.user.userName)
            err = QStringLiteral("You cannot disable your own account. 你不可停用自己的帳戶。");
        else
            err = store::setDisabled(c.db, c.school, login, what == QLatin1String("disable"), c.who.user.id);
    } else {
        err = QStringLiteral("Choose what to change. 請選擇要更改的項目。");
    }
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p,
             err ? errorMsg(*err) : doneMsg(QStringLiteral("Done for ") + login, QStringLiteral("已完成")),
             err ? 400 : 200);
}

void rosterCsv(Ctx& c) {
    sendCsv(c.res, roster::exportCsv(c.db, c.school), "roster.csv");
}
} // namespace console

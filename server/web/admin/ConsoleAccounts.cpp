// The console's home, the roster (import and export) and changes to one account.
#include "web/admin/ConsolePage.h"

#include "admin/OneRoster.h"
#include "admin/Roster.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "texts/Texts.h"
#include "web/Page.h"
#include "web/WebCommon.h"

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
    p.forms.push_back(
        Form("oneroster", "/admin/roster/oneroster", true,
             QStringLiteral("Import from the school information system (OneRoster)"),
             QStringLiteral("由學校資訊系統匯入（OneRoster）"), QStringLiteral("Import"), QStringLiteral("匯入"))
            .note(QStringLiteral(
                "A OneRoster 1.1 or 1.2 CSV package (.zip). Accounts are matched by the system's id; in a full "
                "(bulk) package, accounts it no longer lists are disabled, their history kept. All or nothing, "
                "as the roster file. 以學校系統的編號配對帳戶；完整名冊內沒有的帳戶會被停用，紀錄保留。"))
            .file("file", QStringLiteral("OneRoster package"), QStringLiteral("OneRoster 壓縮檔"),
                  ".zip,application/zip")
            .text("org", QStringLiteral("The school's org sourcedId (when the package has several schools)"),
                  QStringLiteral("學校的 org sourcedId（壓縮檔內有多於一間學校時）"), {}, "text", false)
            .check("dry_run", QStringLiteral("Dry run: only show what would change"),
                   QStringLiteral("試行：只顯示將會更改的內容"), true)
            .check("administrators", QStringLiteral("Make the system's administrators console administrators"),
                   QStringLiteral("將系統的 administrator 設為管理員"), false)
            .check("chinese_preferred", QStringLiteral("Chinese names from the preferred names"),
                   QStringLiteral("中文姓名取自 preferred 姓名"), false)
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
// What an import did or would do, below its message; moves and leavers where the roster's form says them.
std::optional<Data> showReport(Page& p, const roster::Report& r, bool dry, bool movesAndLeavers) {
    std::optional<Data> msg;
    if (!r.problems.isEmpty()) {
        msg = errorMsg(texts::text("console.roster_refused"));
        for (const QString& pr : r.problems)
            p.line(false, pr);
    } else {
        const texts::Text counted = texts::text(dry ? "console.roster_dry_run" : "console.roster_imported",
                                                {r.added.size(), r.updated.size(), r.unchanged.size()});
        msg = dry ? web::message(web::Msg::Note, counted.en, counted.tc, QStringLiteral("done")) : doneMsg(counted);
        for (const QString& l : r.added)
            p.line(true, texts::both(dry ? "verb.would_add" : "verb.added", {l}));
        for (const QString& l : r.updated)
            p.line(true, texts::both(dry ? "verb.would_update" : "verb.updated", {l}));
        if (movesAndLeavers) {
            for (const QString& l : r.moved)
                p.line(true, (dry ? QStringLiteral("would move ") : QStringLiteral("moved ")) + l);
            for (const QString& l : r.disabled)
                p.line(true, (dry ? QStringLiteral("would disable ") : QStringLiteral("disabled ")) + l);
        }
        for (const QString& l : r.roleAndPasswordChanges)
            p.line(true, texts::both(dry ? "verb.would_change" : "verb.changed", {texts::split(l)}));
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
    return msg;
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
        {"families", "/admin/families", "Families", "家長", true},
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
        msg = errorMsg(texts::text("console.choose_roster"));
    } else {
        roster::Options o;
        o.dryRun = dry;
        o.allowRoleAndPasswordChanges = field(c.req, "allow_changes") == QLatin1String("1");
        o.actor = c.who.user.id;
        o.actorLogin = c.who.user.userName;
        o.fileName = QString::fromStdString(c.req.get_file_value("file").filename);
        msg = showReport(p, roster::importCsv(c.db, c.school, file, o), dry, false);
    }
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p, msg);
}

void rosterOneRosterPost(Ctx& c) {
    Page p;
    const QByteArray file = upload(c.req, "file");
    const bool dry = field(c.req, "dry_run") == QLatin1String("1");
    std::optional<Data> msg;
    if (file.isEmpty()) {
        msg = errorMsg(QStringLiteral("Choose a OneRoster package. 請選擇 OneRoster 壓縮檔。"));
    } else {
        oneroster::Options o;
        o.roster.dryRun = dry;
        o.roster.allowRoleAndPasswordChanges = field(c.req, "allow_changes") == QLatin1String("1");
        o.roster.actor = c.who.user.id;
        o.roster.actorLogin = c.who.user.userName;
        o.roster.fileName = QString::fromStdString(c.req.get_file_value("file").filename);
        o.administrators = field(c.req, "administrators") == QLatin1String("1");
        o.chineseFromPreferred = field(c.req, "chinese_preferred") == QLatin1String("1");
        o.org = field(c.req, "org").trimmed();
        msg = showReport(p, oneroster::importPackage(c.db, c.school, file, o), dry, true);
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
            err = texts::both("console.own_account");
        else
            err = store::setDisabled(c.db, c.school, login, what == QLatin1String("disable"), c.who.user.id);
    } else {
        err = texts::both("console.choose_change");
    }
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p,
             err ? errorMsg(*err) : doneMsg(texts::text("console.done_for", {login})), err ? 400 : 200);
}

void rosterCsv(Ctx& c) {
    sendCsv(c.res, roster::exportCsv(c.db, c.school), "roster.csv");
}
} // namespace console

#include "web/admin/Console.h"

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
using web::Data;
using web::str;

// A form field, from a plain or a multipart body.
QString field(const httplib::Request& req, const char* name) {
    if (req.has_param(name)) return QString::fromStdString(req.get_param_value(name));
    if (req.has_file(name)) return QString::fromStdString(req.get_file_value(name).content);
    return {};
}
QByteArray upload(const httplib::Request& req, const char* name) {
    return req.has_file(name) ? QByteArray::fromStdString(req.get_file_value(name).content) : QByteArray();
}

bool isDate(const QString& d) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return d.isEmpty() || re.match(d).hasMatch();
}

struct Form {
    Data d;
    Data fields = web::list();
    int n = 0;
    Form(const char* id, const char* action, bool post, const QString& en, const QString& tc, const QString& buttonEn,
         const QString& buttonTc) {
        d.set("form_id", id);
        d.set("action", action);
        d.set("method", post ? "post" : "get");
        d.set("post", post);
        d.set("heading_en", str(en));
        d.set("heading_tc", str(tc));
        d.set("button_en", str(buttonEn));
        d.set("button_tc", str(buttonTc));
    }
    Data base(const char* kind, const char* name, const QString& en, const QString& tc) {
        Data f;
        f.set(kind, true);
        f.set("name", name);
        f.set("fid", std::string(d.get("form_id")->string_value()) + "-" + name);
        f.set("label_en", str(en));
        f.set("label_tc", str(tc));
        return f;
    }
    Form& text(const char* name, const QString& en, const QString& tc, const QString& value = {}, const char* type = "text",
               bool required = false) {
        Data f = base("is_text", name, en, tc);
        f.set("type", type);
        f.set("value", str(value));
        f.set("required", required);
        fields.push_back(f);
        return *this;
    }
    Form& area(const char* name, const QString& en, const QString& tc, const QString& value = {}) {
        Data f = base("is_area", name, en, tc);
        f.set("value", str(value));
        fields.push_back(f);
        return *this;
    }
    Form& select(const char* name, const QString& en, const QString& tc, const QList<QPair<QString, QString>>& options,
                 const QString& selected) {
        Data f = base("is_select", name, en, tc);
        Data opts = web::list();
        for (const auto& [value, label] : options) {
            Data o;
            o.set("value", str(value));
            o.set("label", str(label));
            o.set("selected", value == selected);
            opts.push_back(o);
        }
        f.set("options", opts);
        fields.push_back(f);
        return *this;
    }
    Form& check(const char* name, const QString& en, const QString& tc, bool checked = false) {
        Data f = base("is_check", name, en, tc);
        f.set("checked", checked);
        fields.push_back(f);
        return *this;
    }
    Form& file(const char* name, const QString& en, const QString& tc, const char* accept) {
        Data f = base("is_file", name, en, tc);
        f.set("accept", accept);
        fields.push_back(f);
        d.set("multipart", true);
        return *this;
    }
    Form& note(const QString& text) {
        d.set("note", str(text));
        return *this;
    }
    Data done() {
        d.set("fields", fields);
        return d;
    }
};

struct Table {
    Data d;
    Data rows = web::list();
    Table(const char* id, const QString& en, const QString& tc, const QList<QPair<QString, QString>>& head) {
        d.set("table_id", id);
        d.set("heading_en", str(en));
        d.set("heading_tc", str(tc));
        Data h = web::list();
        for (const auto& [e, t] : head) {
            Data c;
            c.set("en", str(e));
            c.set("tc", str(t));
            h.push_back(c);
        }
        d.set("head", h);
    }
    void link(const QString& href, const char* id, const QString& en, const QString& tc) {
        Data items = d.get("links") ? *d.get("links")->get("items") : web::list();
        Data l;
        l.set("href", str(href));
        l.set("link_id", id);
        l.set("en", str(en));
        l.set("tc", str(tc));
        items.push_back(l);
        Data links;
        links.set("items", items);
        d.set("links", links);
    }
    Data done() {
        // Each cell carries its column's name, shown beside it where a phone stacks the row.
        const Data* head = d.get("head");
        Data labelled = web::list();
        for (const Data& r : rows.list_value()) {
            Data row = r;
            Data cells = web::list();
            std::size_t i = 0;
            for (const Data& c : r.get("cells")->list_value()) {
                Data cell = c;
                if (head && i < head->list_value().size()) {
                    const Data& h = head->list_value()[i];
                    cell.set("label_en", h.get("en")->string_value());
                    cell.set("label_tc", h.get("tc")->string_value());
                }
                ++i;
                cells.push_back(cell);
            }
            row.set("cells", cells);
            labelled.push_back(row);
        }
        d.set("rows", labelled);
        d.set("is_empty", rows.is_empty_list());
        return d;
    }
};

struct Row_ {
    Data cells = web::list();
    Row_& cell(const QString& value, const QString& href = {}) {
        Data c;
        c.set("value", str(value));
        if (!href.isEmpty()) c.set("href", str(href));
        c.set("acts", web::list());
        cells.push_back(c);
        return *this;
    }
    // A cell of buttons, each a small form posting `id` and `do` to `action`.
    struct Act {
        const char* verb;
        QString en, tc;
        bool askReason = false;
        bool quiet = false;
    };
    Row_& acts(const char* action, qint64 target, const QList<Act>& list) {
        Data c;
        c.set("value", "");
        Data a = web::list();
        for (const Act& x : list) {
            Data b;
            b.set("action", action);
            b.set("target", std::to_string(target));
            b.set("verb", x.verb);
            b.set("en", str(x.en));
            b.set("tc", str(x.tc));
            b.set("ask_reason", x.askReason);
            b.set("style", x.quiet ? "button quiet" : "button");
            a.push_back(b);
        }
        c.set("acts", a);
        cells.push_back(c);
        return *this;
    }
    Data done() {
        Data r;
        r.set("cells", cells);
        return r;
    }
};

struct Page {
    Data forms = web::list();
    Data tables = web::list();
    Data items = web::list();
    Data chart;
    bool hasChart = false;
    void line(bool ok, const QString& text) {
        Data l;
        l.set("ok", ok);
        l.set("line", str(text));
        items.push_back(l);
    }
};

QString whoText(const Who& w) {
    return w.user.nameEn + QStringLiteral(" (") + w.user.userName + QLatin1Char(')') +
           (w.administrator ? QStringLiteral(" · Administrator 管理員") : QString());
}

void sendPage(const httplib::Request& req, httplib::Response& res, const Who& w, const QString& en, const QString& tc,
              Page& p, std::optional<Data> message = std::nullopt, int status = 200) {
    Data d;
    d.set("who", str(whoText(w)));
    d.set("hidden_fields", web::hiddenFields(req, {}, w.user.id));
    d.set("forms", p.forms);
    d.set("tables", p.tables);
    if (!p.items.is_empty_list()) {
        Data l;
        l.set("items", p.items);
        d.set("lines", l);
    }
    if (p.hasChart) d.set("chart", p.chart);
    if (message) d.set("message", *message);
    web::send(res, status, web::renderPage(en, tc, QStringLiteral("console_page"), d));
}

void sendCsv(httplib::Response& res, const QByteArray& csv, const char* name) {
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Disposition", std::string("attachment; filename=\"") + name + "\"");
    res.set_content(csv.constData(), std::size_t(csv.size()), "text/csv; charset=utf-8");
}

Data errorMsg(const QString& text) {
    const auto [en, tc] = web::splitBilingual(text);
    return web::message(web::Msg::Error, en, tc);
}
Data doneMsg(const QString& en, const QString& tc) { return web::message(web::Msg::Done, en, tc, QStringLiteral("done")); }

QList<QPair<QString, QString>> classOptions(Db& db, const QString& school, bool withAll) {
    QList<QPair<QString, QString>> out;
    if (withAll) out.append({QString(), QStringLiteral("All classes 所有班別")});
    QSet<QString> seen;
    for (const store::RosterEntry& e : store::rosterInOrder(db, school))
        if (!e.className.isEmpty() && !seen.contains(e.className)) {
            seen.insert(e.className);
            out.append({e.className, e.className});
        }
    std::sort(out.begin() + (withAll ? 1 : 0), out.end());
    return out;
}

QString gemsLine(const QList<GemKind>& kinds, const Gems& g) { return web::gemsText(kinds, g, true); }

// ---------------------------------------------------------------- pages

struct Ctx {
    Db& db;
    const QString& school;
    const httplib::Request& req;
    httplib::Response& res;
    const Who& who;
};

void home(Ctx& c) {
    struct Link {
        const char* key;
        const char* href;
        const char* en;
        const char* tc;
        bool adminOnly;
    };
    static const Link links[] = {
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
    web::send(c.res, 200, web::renderPage(QStringLiteral("Console"), QStringLiteral("管理"), QStringLiteral("console_home"), d));
}

void rosterPage(Page& p) {
    p.forms.push_back(Form("import", "/admin/roster", true, QStringLiteral("Import a roster"), QStringLiteral("匯入名冊"),
                           QStringLiteral("Import"), QStringLiteral("匯入"))
                          .note(QStringLiteral("CSV in UTF-8 with the columns login,name_en,name_tc,role,grade,class,class_no,gender,password. "
                                               "One bad line refuses the whole file. 整個檔案如有一行錯誤便不會匯入。"))
                          .file("file", QStringLiteral("Roster file"), QStringLiteral("名冊檔案"), ".csv,text/csv")
                          .check("dry_run", QStringLiteral("Dry run: only show what would change"), QStringLiteral("試行：只顯示將會更改的內容"), true)
                          .done());
    p.forms.push_back(Form("account", "/admin/accounts", true, QStringLiteral("One account"), QStringLiteral("個別帳戶"),
                           QStringLiteral("Apply"), QStringLiteral("套用"))
                          .text("login", QStringLiteral("Login"), QStringLiteral("登入名稱"), {}, "text", true)
                          .select("do", QStringLiteral("Change"), QStringLiteral("更改"),
                                  {{"disable", QStringLiteral("Disable (ends its sessions) 停用")},
                                   {"enable", QStringLiteral("Enable 啟用")},
                                   {"reset", QStringLiteral("New password 新密碼")}},
                                  QStringLiteral("disable"))
                          .text("password", QStringLiteral("New password (at least 10 characters)"), QStringLiteral("新密碼（最少10個字元）"), {}, "password")
                          .done());
    Table t("roster-export", QStringLiteral("Export"), QStringLiteral("匯出"), {});
    t.link(QStringLiteral("/admin/roster.csv"), "export-roster", QStringLiteral("Roster as CSV"), QStringLiteral("名冊 CSV"));
    Data td = t.done();
    td.set("is_empty", false);
    td.set("head", web::list());
    p.tables.push_back(td);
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
        const roster::Report r = roster::importCsv(c.db, c.school, file, dry, c.who.user.id,
                                                   QString::fromStdString(c.req.get_file_value("file").filename));
        if (!r.problems.isEmpty()) {
            msg = errorMsg(QStringLiteral("Nothing was imported: the file has problems. 檔案有錯誤，未有匯入。"));
            for (const QString& pr : r.problems) p.line(false, pr);
        } else {
            msg = dry ? web::message(web::Msg::Note,
                                     QStringLiteral("Dry run: %1 to add, %2 to update, %3 unchanged; nothing written")
                                         .arg(r.added.size()).arg(r.updated.size()).arg(r.unchanged.size()),
                                     QStringLiteral("試行：沒有寫入任何資料"), QStringLiteral("done"))
                      : doneMsg(QStringLiteral("Imported: %1 added, %2 updated, %3 unchanged")
                                    .arg(r.added.size()).arg(r.updated.size()).arg(r.unchanged.size()),
                                QStringLiteral("已匯入"));
            for (const QString& l : r.added) p.line(true, (dry ? QStringLiteral("would add ") : QStringLiteral("added ")) + l);
            for (const QString& l : r.updated) p.line(true, (dry ? QStringLiteral("would update ") : QStringLiteral("updated ")) + l);
            if (!r.madePasswords.isEmpty()) {
                Table t("passwords", QStringLiteral("New passwords, shown only now"), QStringLiteral("新密碼（只顯示一次）"),
                        {{"Login", "登入名稱"}, {"Password", "密碼"}});
                for (const auto& [login, pw] : r.madePasswords) t.rows.push_back(Row_().cell(login).cell(pw).done());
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
        const QString pw = field(c.req, "password");
        if (pw.size() < 10) err = QStringLiteral("The password must have at least 10 characters. 密碼最少要有10個字元。");
        else err = store::resetPassword(c.db, c.school, login, pw, c.who.user.id);
    } else if (what == QLatin1String("disable") || what == QLatin1String("enable")) {
        if (what == QLatin1String("disable") && login == c.who.user.userName)
            err = QStringLiteral("You cannot disable your own account. 你不可停用自己的帳戶。");
        else err = store::setDisabled(c.db, c.school, login, what == QLatin1String("disable"), c.who.user.id);
    } else {
        err = QStringLiteral("Choose what to change. 請選擇要更改的項目。");
    }
    rosterPage(p);
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts and roster"), QStringLiteral("帳戶及名冊"), p,
             err ? errorMsg(*err) : doneMsg(QStringLiteral("Done for ") + login, QStringLiteral("已完成")), err ? 400 : 200);
}

void ordersPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    const QString cls = field(c.req, "class");
    p.forms.push_back(Form("filter", "/admin/orders", false, QStringLiteral("Class"), QStringLiteral("班別"),
                           QStringLiteral("Show"), QStringLiteral("顯示"))
                          .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true), cls)
                          .done());
    Table t("orders", QStringLiteral("Waiting orders"), QStringLiteral("待處理訂單"),
            {{"When", "時間"}, {"Class", "班別"}, {"Student", "學生"}, {"Product", "貨品"}, {"Gems", "寶石"}, {"", ""}});
    if (!cls.isEmpty())
        t.link(QStringLiteral("/admin/picklist?class=") + QString::fromLatin1(QUrl::toPercentEncoding(cls)), "picklist",
               QStringLiteral("Pick list of ") + cls, QStringLiteral("執貨清單"));
    t.link(QStringLiteral("/admin/orders.csv"), "orders-csv", QStringLiteral("All orders as CSV"), QStringLiteral("所有訂單 CSV"));
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    auto paid = [&kinds](const QString& alloc) {
        const auto g = parseAllocation(alloc, QLatin1Char('{'), QLatin1Char('}'));
        return g ? web::gemsText(kinds, *g, false) : alloc;
    };
    for (const store::Order& o : store::orders(c.db, c.school, {}, cls))
        t.rows.push_back(Row_()
                             .cell(o.at)
                             .cell(o.className + QLatin1Char(' ') + o.classNo)
                             .cell(o.studentName + QStringLiteral(" (") + o.studentLogin + QLatin1Char(')'))
                             .cell(o.product)
                             .cell(paid(o.alloc))
                             .acts("/admin/orders", o.id,
                                   {{"hand", QStringLiteral("Handed over"), QStringLiteral("已交收")},
                                    {"cancel", QStringLiteral("Cancel"), QStringLiteral("取消"), false, true}})
                             .done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Orders"), QStringLiteral("訂單"), p, msg, status);
}

void ordersGet(Ctx& c) { ordersPage(c, std::nullopt); }

void ordersPost(Ctx& c) {
    bool num = false;
    const qint64 id = field(c.req, "id").toLongLong(&num);
    const QString what = field(c.req, "do");
    std::optional<QString> err;
    if (!num) err = QStringLiteral("No such order. 沒有此訂單。");
    else if (what == QLatin1String("hand")) err = store::handOver(c.db, c.school, id, c.who.user.id);
    else if (what == QLatin1String("cancel")) err = store::cancelOrder(c.db, c.school, id, c.who.user.id);
    else err = QStringLiteral("Choose what to do. 請選擇操作。");
    ordersPage(c, err ? errorMsg(*err)
                      : what == QLatin1String("hand")
                          ? doneMsg(QStringLiteral("Order %1 handed over").arg(id), QStringLiteral("訂單已交收"))
                          : doneMsg(QStringLiteral("Order %1 cancelled: gems and stock returned").arg(id),
                                    QStringLiteral("訂單已取消，寶石及存貨已退回")),
               err ? 400 : 200);
}

void picklist(Ctx& c) {
    Page p;
    const QString cls = field(c.req, "class");
    Table t("picklist", QStringLiteral("Pick list ") + cls, QStringLiteral("執貨清單 ") + cls,
            {{"No.", "學號"}, {"Student", "學生"}, {"Product", "貨品"}, {"Ordered", "訂購時間"}, {"Given", "已交"}});
    for (const store::Order& o : store::orders(c.db, c.school, {}, cls))
        t.rows.push_back(Row_().cell(o.classNo).cell(o.studentName).cell(o.product).cell(o.at).cell(QStringLiteral("☐")).done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Pick list"), QStringLiteral("執貨清單"), p);
}

void ordersCsv(Ctx& c) {
    QString s = QStringLiteral("id,at,class,class_no,login,student,product,gems,state,state_at\n");
    auto q = [](const QString& v) {
        QString x = v;
        x.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + x + QLatin1Char('"');
    };
    for (const char* state : {"", "handed", "cancelled"})
        for (const store::Order& o : store::orders(c.db, c.school, QLatin1String(state)))
            s += QStringList{QString::number(o.id), o.at, q(o.className), o.classNo, q(o.studentLogin), q(o.studentName),
                             q(o.product), q(o.alloc), o.state.isEmpty() ? QStringLiteral("waiting") : o.state, o.stateAt}
                     .join(QLatin1Char(',')) +
                 QLatin1Char('\n');
    sendCsv(c.res, s.toUtf8(), "orders.csv");
}

void awardsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    store::AwardFilter f;
    f.from = field(c.req, "from");
    f.to = field(c.req, "to");
    f.source = field(c.req, "source");
    if (!isDate(f.from) || !isDate(f.to)) {
        f.from.clear();
        f.to.clear();
    }
    // Staff without the right see the awards they gave.
    if (!c.who.administrator) f.giverId = c.who.user.id;
    p.forms.push_back(Form("filter", "/admin/awards", false, QStringLiteral("Filter"), QStringLiteral("篩選"),
                           QStringLiteral("Show"), QStringLiteral("顯示"))
                          .text("from", QStringLiteral("From"), QStringLiteral("由"), f.from, "date")
                          .text("to", QStringLiteral("To"), QStringLiteral("至"), f.to, "date")
                          .select("source", QStringLiteral("Given by"), QStringLiteral("來源"),
                                  {{"", QStringLiteral("Any 全部")},
                                   {"reward", QStringLiteral("Reward page or scan 獎勵頁或掃描")},
                                   {"kiosk", QStringLiteral("Kiosk 自助站")},
                                   {"batch", QStringLiteral("Batch page 批量頁")},
                                   {"mission", QStringLiteral("Mission 任務")}},
                                  f.source)
                          .done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    Table t("awards", c.who.administrator ? QStringLiteral("Awards") : QStringLiteral("Awards you gave"),
            c.who.administrator ? QStringLiteral("獎勵紀錄") : QStringLiteral("你給予的獎勵"),
            {{"When", "時間"}, {"Student", "學生"}, {"Gems", "寶石"}, {"Title", "標題"}, {"By", "給予者"}, {"How", "來源"}, {"", ""}});
    for (const store::Award& a : store::awards(c.db, c.school, f)) {
        Row_ r;
        r.cell(a.at)
            .cell(a.studentName + QStringLiteral(" (") + a.className + QLatin1Char(')'))
            .cell(gemsLine(kinds, a.gems))
            .cell(a.title)
            .cell(a.giverName.isEmpty() ? a.giverId : a.giverName)
            .cell(a.source);
        if (a.reversed) r.cell(QStringLiteral("Reversed 已撤回"));
        else r.acts("/admin/awards", a.id, {{"reverse", QStringLiteral("Reverse"), QStringLiteral("撤回"), true, true}});
        t.rows.push_back(r.done());
    }
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Awards"), QStringLiteral("獎勵紀錄"), p, msg, status);
}

void awardsGet(Ctx& c) { awardsPage(c, std::nullopt); }

void awardsPost(Ctx& c) {
    bool num = false;
    const qint64 id = field(c.req, "id").toLongLong(&num);
    std::optional<QString> err;
    if (!num) err = QStringLiteral("No such award. 沒有此獎勵。");
    else if (!c.who.administrator && !store::awardGivenBy(c.db, id, c.who.user.id))
        err = QStringLiteral("You can reverse only the awards you gave. 你只可撤回自己給予的獎勵。");
    else err = store::reverseAward(c.db, c.school, id, c.who.user.id, field(c.req, "reason"));
    awardsPage(c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Award %1 reversed").arg(id), QStringLiteral("獎勵已撤回")),
               err ? 400 : 200);
}

void productsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    p.forms.push_back(Form("product", "/admin/products", true, QStringLiteral("Add or change a product"), QStringLiteral("新增或更改貨品"),
                           QStringLiteral("Save"), QStringLiteral("儲存"))
                          .note(QStringLiteral("Leave the number empty for a new product. Pictures: PNG or JPEG, at most 2 MB. "
                                               "新貨品請留空編號。圖片：PNG 或 JPEG，最多 2 MB。"))
                          .text("id", QStringLiteral("Number of a product to change"), QStringLiteral("要更改的貨品編號"), {}, "number")
                          .text("name", QStringLiteral("Name"), QStringLiteral("名稱"), {}, "text", true)
                          .text("type", QStringLiteral("Type (English)"), QStringLiteral("類別（英文）"), QStringLiteral("Gifts"), "text", true)
                          .text("type_tc", QStringLiteral("Type (Chinese)"), QStringLiteral("類別（中文）"), QStringLiteral("禮物"))
                          .text("price", QStringLiteral("Price in gems"), QStringLiteral("價錢（寶石）"), QStringLiteral("10"), "number", true)
                          .text("stock", QStringLiteral("Stock"), QStringLiteral("存貨"), QStringLiteral("10"), "number", true)
                          .check("once", QStringLiteral("One per student"), QStringLiteral("每位學生限換一次"))
                          .file("picture", QStringLiteral("Picture"), QStringLiteral("圖片"), "image/png,image/jpeg")
                          .done());
    Table t("products", QStringLiteral("Products"), QStringLiteral("貨品"),
            {{"No.", "編號"}, {"Name", "名稱"}, {"Type", "類別"}, {"Price", "價錢"}, {"Stock", "存貨"}, {"Picture", "圖片"}, {"", ""}});
    for (const store::Product& x : store::products(c.db, c.school))
        t.rows.push_back(Row_()
                             .cell(QString::number(x.id))
                             .cell(x.name + (x.once ? QStringLiteral(" (once 限一次)") : QString()))
                             .cell(x.type)
                             .cell(QString::number(x.price))
                             .cell(QString::number(x.stock))
                             .cell(x.picture.isEmpty() ? QString() : QStringLiteral("Picture 圖片"),
                                   x.picture.isEmpty() ? QString() : QLatin1Char('/') + x.picture)
                             .acts("/admin/products", x.id, {{"retire", QStringLiteral("Sold out"), QStringLiteral("售罄"), false, true}})
                             .done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Shop products"), QStringLiteral("商店貨品"), p, msg, status);
}

void productsGet(Ctx& c) { productsPage(c, std::nullopt); }

void productsPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("retire")) {
        const auto err = store::retireProduct(c.db, c.school, field(c.req, "id").toLongLong(), c.who.user.id);
        return productsPage(c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Marked sold out"), QStringLiteral("已標示售罄")),
                            err ? 400 : 200);
    }
    store::Product x;
    bool okPrice = false, okStock = false;
    x.id = field(c.req, "id").toLongLong();
    x.name = field(c.req, "name").trimmed().left(80);
    x.type = field(c.req, "type").trimmed().left(40);
    x.typeTc = field(c.req, "type_tc").trimmed().left(40);
    x.price = field(c.req, "price").toLongLong(&okPrice);
    x.stock = field(c.req, "stock").toLongLong(&okStock);
    x.once = field(c.req, "once") == QLatin1String("1");
    if (x.name.isEmpty() || x.type.isEmpty() || !okPrice || !okStock || x.price < 1 || x.price > 100000 || x.stock < 0 ||
        x.stock > 1000000)
        return productsPage(c, errorMsg(QStringLiteral("Give a name, a type, a price from 1 and a stock from 0. "
                                                        "請填寫名稱、類別、由1起的價錢及由0起的存貨。")),
                            400);
    if (x.id != 0) {
        const auto all = store::products(c.db, c.school);
        const auto it = std::find_if(all.begin(), all.end(), [&](const store::Product& q) { return q.id == x.id; });
        if (it == all.end()) return productsPage(c, errorMsg(QStringLiteral("There is no product %1").arg(x.id)), 404);
        x.picture = it->picture;
    }
    const QByteArray up = upload(c.req, "picture");
    QByteArray png;
    if (!up.isEmpty()) {
        auto r = picture::normalise(up);
        if (auto* why = std::get_if<QString>(&r)) {
            const QStringList parts = why->split(QLatin1Char('\n'));
            return productsPage(c, web::message(web::Msg::Error, parts.value(0), parts.value(1)), 400);
        }
        png = std::get<QByteArray>(r);
        // A new name for every upload, so the app never shows a cached old picture.
        x.picture = QStringLiteral("images/products/p") + Sessions::randomToken().left(16) + QStringLiteral(".png");
    }
    const qint64 id = store::saveProduct(c.db, c.school, x, c.who.user.id, png);
    productsPage(c, doneMsg(QStringLiteral("Product %1 saved").arg(id), QStringLiteral("貨品已儲存")));
}

std::optional<Gems> gemsField(const QString& text) {
    const auto g = parseAllocation(QLatin1Char('[') + text.trimmed() + QLatin1Char(']'), QLatin1Char('['), QLatin1Char(']'));
    if (!g) return std::nullopt;
    for (qint64 n : *g)
        if (n < 0 || n > 1000) return std::nullopt;
    return g;
}

void missionsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    QList<QPair<QString, QString>> tags;
    for (const GemKind& k : gemKinds(c.db, c.school)) tags.append({k.nameTc, k.nameEn + QLatin1Char(' ') + k.nameTc});
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    p.forms.push_back(Form("mission", "/admin/missions", true, QStringLiteral("Add or change a mission"), QStringLiteral("新增或更改任務"),
                           QStringLiteral("Save"), QStringLiteral("儲存"))
                          .note(QStringLiteral("Gems of a level: five numbers, one per gem kind, such as 2,0,1,0,0. "
                                               "Grades: names separated by commas; empty for every grade. "
                                               "每級寶石：五個數字，以逗號分隔。年級：以逗號分隔，留空即所有年級。"))
                          .text("id", QStringLiteral("Number of a mission to change"), QStringLiteral("要更改的任務編號"), {}, "number")
                          .select("tag", QStringLiteral("Gem kind"), QStringLiteral("寶石類別"), tags, tags.value(0).first)
                          .text("name", QStringLiteral("Title"), QStringLiteral("標題"), {}, "text", true)
                          .area("info", QStringLiteral("Description"), QStringLiteral("描述"))
                          .text("open", QStringLiteral("Opens"), QStringLiteral("開始日期"), today, "date", true)
                          .text("close", QStringLiteral("Closes"), QStringLiteral("結束日期"), QDate::currentDate().addMonths(3).toString(Qt::ISODate), "date", true)
                          .text("repeat", QStringLiteral("Repeats (e.g. Weekly; empty: once)"), QStringLiteral("重複（例如每週；留空即一次）"))
                          .text("grades", QStringLiteral("Open to grades"), QStringLiteral("適用年級"))
                          .text("level1", QStringLiteral("Level 1 title"), QStringLiteral("第一級標題"), QStringLiteral("Done"), "text", true)
                          .text("gems1", QStringLiteral("Level 1 gems"), QStringLiteral("第一級寶石"), QStringLiteral("1,0,0,0,0"), "text", true)
                          .text("level2", QStringLiteral("Level 2 title"), QStringLiteral("第二級標題"))
                          .text("gems2", QStringLiteral("Level 2 gems"), QStringLiteral("第二級寶石"))
                          .text("level3", QStringLiteral("Level 3 title"), QStringLiteral("第三級標題"))
                          .text("gems3", QStringLiteral("Level 3 gems"), QStringLiteral("第三級寶石"))
                          .done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    Table t("missions", QStringLiteral("Missions"), QStringLiteral("任務"),
            {{"No.", "編號"}, {"Title", "標題"}, {"Kind", "類別"}, {"Dates", "日期"}, {"Levels", "級別"}, {"Grades", "年級"}, {"", ""}});
    for (const store::Mission& m : store::missions(c.db, c.school)) {
        QStringList levels;
        for (const auto& l : m.levels) levels << l.title + QStringLiteral(": ") + gemsLine(kinds, l.reward);
        Row_ r;
        r.cell(QString::number(m.id))
            .cell(m.name + (m.repeatNote.isEmpty() ? QString() : QStringLiteral(" (") + m.repeatNote + QLatin1Char(')')))
            .cell(m.tag)
            .cell(m.openDate + QStringLiteral(" – ") + m.closeDate)
            .cell(levels.join(QStringLiteral("; ")))
            .cell(m.grades.isEmpty() ? QStringLiteral("All 全部") : m.grades.join(QStringLiteral(", ")));
        if (m.retired) r.cell(QStringLiteral("Retired 已停用"));
        else r.acts("/admin/missions", m.id, {{"retire", QStringLiteral("Retire"), QStringLiteral("停用"), false, true}});
        t.rows.push_back(r.done());
    }
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Missions"), QStringLiteral("任務"), p, msg, status);
}

void missionsGet(Ctx& c) { missionsPage(c, std::nullopt); }

void missionsPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("retire")) {
        const auto err = store::retireMission(c.db, c.school, field(c.req, "id").toLongLong(), c.who.user.id);
        return missionsPage(c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Mission retired"), QStringLiteral("任務已停用")),
                            err ? 400 : 200);
    }
    store::Mission m;
    m.id = field(c.req, "id").toLongLong();
    m.tag = field(c.req, "tag");
    m.name = field(c.req, "name").trimmed().left(120);
    m.info = field(c.req, "info").trimmed().left(2000);
    m.openDate = field(c.req, "open");
    m.closeDate = field(c.req, "close");
    m.repeatNote = field(c.req, "repeat").trimmed().left(40);
    for (const QString& g : field(c.req, "grades").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!g.trimmed().isEmpty()) m.grades << g.trimmed();
    bool tagKnown = false;
    for (const GemKind& k : gemKinds(c.db, c.school)) tagKnown = tagKnown || k.nameTc == m.tag;
    QString problem;
    if (m.name.isEmpty()) problem = QStringLiteral("Give the mission a title. 請填寫任務標題。");
    else if (!tagKnown) problem = QStringLiteral("Choose a gem kind. 請選擇寶石類別。");
    else if (m.openDate.isEmpty() || m.closeDate.isEmpty() || !isDate(m.openDate) || !isDate(m.closeDate) || m.closeDate < m.openDate)
        problem = QStringLiteral("Give dates, the closing one not before the opening one. 請填寫日期，結束日期不可早於開始日期。");
    for (int i = 1; i <= 3 && problem.isEmpty(); ++i) {
        const QString title = field(c.req, qPrintable(QStringLiteral("level%1").arg(i))).trimmed().left(80);
        const QString gems = field(c.req, qPrintable(QStringLiteral("gems%1").arg(i)));
        if (title.isEmpty() && gems.trimmed().isEmpty()) continue;
        const auto g = gemsField(gems);
        if (title.isEmpty() || !g) problem = QStringLiteral("Level %1 needs a title and five numbers from 0 to 1000. 第%1級需要標題及五個0至1000的數字。").arg(i);
        else m.levels.append(store::MissionLevel{title, *g});
    }
    if (problem.isEmpty() && m.levels.isEmpty()) problem = QStringLiteral("Give at least one level. 請最少填寫一級。");
    if (!problem.isEmpty()) return missionsPage(c, errorMsg(problem), 400);
    const auto r = store::saveMission(c.db, c.school, m, c.who.user.id);
    if (auto* why = std::get_if<QString>(&r)) return missionsPage(c, errorMsg(*why), 400);
    missionsPage(c, doneMsg(QStringLiteral("Mission %1 saved").arg(std::get<qint64>(r)), QStringLiteral("任務已儲存")));
}

void cardsGet(Ctx& c) {
    Page p;
    p.forms.push_back(Form("cards", "/admin/cards", true, QStringLiteral("Print the cards of a class"), QStringLiteral("列印班別學生證"),
                           QStringLiteral("Make the sheet"), QStringLiteral("製作列印頁"))
                          .note(QStringLiteral("New cards are made: the class's earlier cards stop working. 會製作新卡，該班的舊卡將會失效。"))
                          .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, false), {})
                          .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p);
}

void cardsPost(Ctx& c) {
    const QString cls = field(c.req, "class");
    Data list = web::list();
    for (const store::RosterEntry& e : store::rosterInOrder(c.db, c.school)) {
        if (e.className != cls || e.role != QLatin1String("student") || e.disabled) continue;
        const auto u = findUserByName(c.db, c.school, e.login);
        if (!u) continue;
        const QString code = store::issueCard(c.db, c.school, u->id, c.who.user.id);
        const cards::Qr q = cards::qrRuns(code);
        Data runs = web::list();
        for (const auto& r : q.runs) {
            Data d;
            d.set("x", std::to_string(r[0]));
            d.set("y", std::to_string(r[1]));
            d.set("w", std::to_string(r[2]));
            runs.push_back(d);
        }
        Data card;
        card.set("login", str(e.login));
        card.set("name_en", str(e.nameEn));
        card.set("name_tc", str(e.nameTc));
        card.set("class_name", str(e.className));
        card.set("class_no", str(e.classNo));
        card.set("code", str(code));
        card.set("side", std::to_string(q.side));
        card.set("runs", runs);
        list.push_back(card);
    }
    if (list.is_empty_list()) {
        Page p;
        return sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p,
                        errorMsg(QStringLiteral("This class has no students. 此班別沒有學生。")), 404);
    }
    Data d;
    d.set("who", str(whoText(c.who)));
    d.set("cards", list);
    web::send(c.res, 200, web::renderPage(QStringLiteral("Student cards ") + cls, QStringLiteral("學生證 ") + cls,
                                          QStringLiteral("console_cards"), d));
}

void reportsGet(Ctx& c) {
    Page p;
    QString from = field(c.req, "from"), to = field(c.req, "to"), by = field(c.req, "by");
    if (!isDate(from) || !isDate(to)) from = to = QString();
    if (by != QLatin1String("grade") && by != QLatin1String("staff") && by != QLatin1String("kind")) by = QStringLiteral("class");
    p.forms.push_back(Form("report", "/admin/reports", false, QStringLiteral("Gems awarded"), QStringLiteral("已獎勵寶石"),
                           QStringLiteral("Show"), QStringLiteral("顯示"))
                          .text("from", QStringLiteral("From"), QStringLiteral("由"), from, "date")
                          .text("to", QStringLiteral("To"), QStringLiteral("至"), to, "date")
                          .select("by", QStringLiteral("Per"), QStringLiteral("按"),
                                  {{"class", QStringLiteral("Class 班別")}, {"grade", QStringLiteral("Grade 年級")},
                                   {"staff", QStringLiteral("Staff member 教職員")}, {"kind", QStringLiteral("Gem kind 寶石類別")}},
                                  by)
                          .done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    QList<store::ReportRow> rows = store::awardReport(c.db, c.school, by == QLatin1String("kind") ? QStringLiteral("class") : by, from, to);
    QList<QPair<QString, qint64>> bars;
    QList<QPair<QString, QString>> head{{QStringLiteral("Group"), QStringLiteral("組別")}};
    for (const GemKind& k : kinds) head.append({k.nameEn, k.nameTc});
    head.append({QStringLiteral("Total"), QStringLiteral("總數")});
    Table t("report", QStringLiteral("Table"), QStringLiteral("表格"), by == QLatin1String("kind") ? QList<QPair<QString, QString>>{{"Gem kind", "寶石類別"}, {"Total", "總數"}} : head);
    const QString csvHref = QStringLiteral("/admin/reports.csv?by=%1&from=%2&to=%3").arg(by, from, to);
    t.link(csvHref, "report-csv", QStringLiteral("As CSV"), QStringLiteral("CSV 檔案"));
    if (by == QLatin1String("kind")) {
        Gems sum{};
        for (const auto& r : rows)
            for (int i = 0; i < 5; ++i) sum[std::size_t(i)] += r.gems[std::size_t(i)];
        for (int i = 0; i < kinds.size() && i < 5; ++i) {
            t.rows.push_back(Row_().cell(kinds[i].nameEn + QLatin1Char(' ') + kinds[i].nameTc).cell(QString::number(sum[std::size_t(i)])).done());
            bars.append({kinds[i].nameEn, sum[std::size_t(i)]});
        }
    } else {
        for (const auto& r : rows) {
            Row_ x;
            x.cell(r.group.isEmpty() ? QStringLiteral("(none 無)") : r.group);
            for (int i = 0; i < 5; ++i) x.cell(QString::number(r.gems[std::size_t(i)]));
            x.cell(QString::number(r.total()));
            t.rows.push_back(x.done());
            bars.append({r.group.isEmpty() ? QStringLiteral("(none)") : r.group, r.total()});
        }
    }
    qint64 top = 1;
    for (const auto& b : bars) top = std::max(top, b.second);
    Data bd = web::list();
    int y = 4;
    for (const auto& [label, value] : bars) {
        Data b;
        const qint64 w = std::max<qint64>(0, value) * 220 / top;
        b.set("label", str(label.left(16)));
        b.set("y", std::to_string(y));
        b.set("ty", std::to_string(y + 13));
        b.set("w", std::to_string(w));
        b.set("tx", std::to_string(124 + w));
        b.set("value", std::to_string(value));
        bd.push_back(b);
        y += 22;
    }
    if (!bars.isEmpty()) {
        p.chart.set("chart_en", "Bar chart");
        p.chart.set("chart_tc", "棒形圖");
        p.chart.set("chart_height", std::to_string(y + 4));
        p.chart.set("bars", bd);
        p.hasChart = true;
    }
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Reports"), QStringLiteral("報告"), p);
}

void reportsCsv(Ctx& c) {
    QString from = field(c.req, "from"), to = field(c.req, "to"), by = field(c.req, "by");
    if (!isDate(from) || !isDate(to)) from = to = QString();
    if (by != QLatin1String("grade") && by != QLatin1String("staff")) by = QStringLiteral("class");
    QString s = by + QStringLiteral(",g0,g1,g2,g3,g4,total\n");
    for (const auto& r : store::awardReport(c.db, c.school, by, from, to)) {
        QString g = r.group;
        g.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s += QLatin1Char('"') + g + QLatin1Char('"');
        for (qint64 n : r.gems) s += QLatin1Char(',') + QString::number(n);
        s += QLatin1Char(',') + QString::number(r.total()) + QLatin1Char('\n');
    }
    sendCsv(c.res, s.toUtf8(), "awards-report.csv");
}

void auditGet(Ctx& c) {
    Page p;
    const qint64 before = field(c.req, "before").toLongLong();
    Table t("audit", QStringLiteral("Audit trail"), QStringLiteral("審計紀錄"),
            {{"When", "時間"}, {"Who", "操作者"}, {"What", "操作"}, {"Detail", "詳情"}});
    const QList<store::AuditRow> rows = store::auditTrail(c.db, 200, before);
    QHash<QString, QString> names; // user id -> "Name (login)", looked up once each
    auto actor = [&](const QString& id) {
        if (!names.contains(id)) {
            const auto u = findUser(c.db, c.school, id);
            names.insert(id, u ? u->nameEn + QStringLiteral(" (") + u->userName + QLatin1Char(')') : id);
        }
        return names.value(id);
    };
    for (const auto& r : rows) t.rows.push_back(Row_().cell(r.at).cell(actor(r.actor)).cell(r.action).cell(r.detail).done());
    if (rows.size() == 200) t.link(QStringLiteral("/admin/audit?before=%1").arg(rows.last().id), "older", QStringLiteral("Older"), QStringLiteral("較早"));
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Audit trail"), QStringLiteral("審計紀錄"), p);
}

void settingsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    p.forms.push_back(Form("settings", "/admin/settings", true, QStringLiteral("Daily limits"), QStringLiteral("每日上限"),
                           QStringLiteral("Save"), QStringLiteral("儲存"))
                          .note(QStringLiteral("Gems one staff member, or one kiosk, may award in a day, all kinds together; 0: no limit. "
                                               "每位教職員或每個自助站每日可獎勵的寶石總數；0 即不設上限。"))
                          .text("cap_staff", QStringLiteral("Per staff member"), QStringLiteral("每位教職員"),
                                store::setting(c.db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")), "number", true)
                          .text("cap_kiosk", QStringLiteral("Per kiosk"), QStringLiteral("每個自助站"),
                                store::setting(c.db, QStringLiteral("daily_cap_kiosk"), QStringLiteral("0")), "number", true)
                          .check("id_codes", QStringLiteral("A student's user id and login also scan as a card"),
                                 QStringLiteral("學生編號及登入名稱亦可作學生證掃描"),
                                 store::setting(c.db, QStringLiteral("id_codes"), QStringLiteral("on")) != QLatin1String("off"))
                          .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Limits and settings"), QStringLiteral("上限及設定"), p, msg, status);
}

void settingsGet(Ctx& c) { settingsPage(c, std::nullopt); }

void settingsPost(Ctx& c) {
    bool a = false, b = false;
    const qint64 staff = field(c.req, "cap_staff").toLongLong(&a);
    const qint64 kiosk = field(c.req, "cap_kiosk").toLongLong(&b);
    if (!a || !b || staff < 0 || kiosk < 0 || staff > 1000000 || kiosk > 1000000)
        return settingsPage(c, errorMsg(QStringLiteral("Limits are whole numbers from 0. 上限須為由0起的整數。")), 400);
    store::setSetting(c.db, c.who.user.id, QStringLiteral("daily_cap_staff"), QString::number(staff));
    store::setSetting(c.db, c.who.user.id, QStringLiteral("daily_cap_kiosk"), QString::number(kiosk));
    store::setSetting(c.db, c.who.user.id, QStringLiteral("id_codes"),
                      field(c.req, "id_codes") == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off"));
    settingsPage(c, doneMsg(QStringLiteral("Settings saved"), QStringLiteral("設定已儲存")));
}

void yearPage(Ctx& c, const QString& mapping, std::optional<Data> msg, Page p = {}, int status = 200) {
    p.forms.push_back(Form("year", "/admin/year", true, QStringLiteral("End the school year"), QStringLiteral("結束學年"),
                           QStringLiteral("Go on"), QStringLiteral("繼續"))
                          .note(QStringLiteral("One class a line: the class, \"=\", the class its students move to; nothing after \"=\" "
                                               "for leavers, whose accounts are disabled and history kept. Try a dry run first. "
                                               "每行一班：班別=新班別；離校學生留空，帳戶會停用，紀錄保留。請先試行。"))
                          .area("map", QStringLiteral("Classes"), QStringLiteral("班別"), mapping)
                          .check("reset", QStringLiteral("Set every balance back to 0"), QStringLiteral("所有寶石歸零"))
                          .check("dry_run", QStringLiteral("Dry run: only show what would change"), QStringLiteral("試行：只顯示將會更改的內容"), true)
                          .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("School year"), QStringLiteral("學年"), p, msg, status);
}

void yearGet(Ctx& c) {
    yearPage(c, adminverbs::movesText(store::proposedYearEnd(c.db, c.school)).replace(QLatin1Char(','), QLatin1Char('\n')),
             std::nullopt);
}

void yearPost(Ctx& c) {
    const QString map = field(c.req, "map");
    const bool dry = field(c.req, "dry_run") == QLatin1String("1");
    const auto moves = adminverbs::parseMoves(map);
    if (!moves) return yearPage(c, map, errorMsg(QStringLiteral("Write one class a line, such as 4A=5A. 請每行寫一班，例如 4A=5A。")), {}, 400);
    const store::YearResult r = store::yearEnd(c.db, c.school, *moves, field(c.req, "reset") == QLatin1String("1"), dry, c.who.user.id);
    Page p;
    for (const QString& pr : r.problems) p.line(false, pr);
    for (const QString& l : r.lines) p.line(true, l);
    if (!r.problems.isEmpty())
        return yearPage(c, map, errorMsg(QStringLiteral("Nothing changed. 未有更改。")), p, 400);
    yearPage(c, map,
             dry ? web::message(web::Msg::Note, QStringLiteral("Dry run: nothing changed"), QStringLiteral("試行：未有更改"), QStringLiteral("done"))
                 : doneMsg(QStringLiteral("The school year has ended: %1 moved up, %2 left").arg(r.moved).arg(r.left),
                           QStringLiteral("學年已結束")),
             p);
}

void rosterCsv(Ctx& c) { sendCsv(c.res, roster::exportCsv(c.db, c.school), "roster.csv"); }

struct Route {
    const char* path;
    bool post;
    Need need;
    void (*handler)(Ctx&);
};

const Route kRoutes[] = {
    {"/admin/", false, Need::Staff, home},
    {"/admin/roster", false, Need::Administrator, rosterGet},
    {"/admin/roster", true, Need::Administrator, rosterPost},
    {"/admin/roster.csv", false, Need::Administrator, rosterCsv},
    {"/admin/accounts", true, Need::Administrator, accountsPost},
    {"/admin/orders", false, Need::Staff, ordersGet},
    {"/admin/orders", true, Need::Staff, ordersPost},
    {"/admin/orders.csv", false, Need::Staff, ordersCsv},
    {"/admin/picklist", false, Need::Staff, picklist},
    {"/admin/awards", false, Need::Staff, awardsGet},
    {"/admin/awards", true, Need::Staff, awardsPost},
    {"/admin/products", false, Need::Administrator, productsGet},
    {"/admin/products", true, Need::Administrator, productsPost},
    {"/admin/missions", false, Need::Administrator, missionsGet},
    {"/admin/missions", true, Need::Administrator, missionsPost},
    {"/admin/cards", false, Need::Staff, cardsGet},
    {"/admin/cards", true, Need::Staff, cardsPost},
    {"/admin/reports", false, Need::Administrator, reportsGet},
    {"/admin/reports.csv", false, Need::Administrator, reportsCsv},
    {"/admin/audit", false, Need::Administrator, auditGet},
    {"/admin/year", false, Need::Administrator, yearGet},
    {"/admin/year", true, Need::Administrator, yearPost},
    {"/admin/settings", false, Need::Administrator, settingsGet},
    {"/admin/settings", true, Need::Administrator, settingsPost},
};
} // namespace

const QList<std::string>& paths() {
    static const QList<std::string> list = [] {
        QList<std::string> out;
        for (const Route& r : kRoutes)
            if (!out.contains(r.path)) out.append(r.path);
        return out;
    }();
    return list;
}

std::size_t bodyLimit(const std::string& path) {
    // A picture of 2 MB or a roster of thousands of lines, with the form around it.
    if (path == "/admin/products" || path == "/admin/roster") return std::size_t(picture::kMaxUploadBytes) + 64 * 1024;
    return 0;
}

std::optional<Who> guardConsole(Db& db, Sessions& sessions, const QString& school, const httplib::Request& req,
                                httplib::Response& res, Need need) {
    const QString token = Sessions::cookieValue(req.get_header_value("Cookie"), Sessions::kCookie);
    const auto session = sessions.fromCookieHeader(req.get_header_value("Cookie"));
    auto refuse = [&](int status, const QString& en, const QString& tc) -> std::optional<Who> {
        serverlog::line(QStringLiteral("https %1 refused: %2").arg(QString::fromStdString(req.path), en));
        web::send(res, status, web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error, en, tc));
        return std::nullopt;
    };
    if (!session || session->school != school)
        return refuse(401, QStringLiteral("Please sign in."), QStringLiteral("請登入。"));
    const auto u = findUser(db, school, session->userId);
    if (!u || u->isStudent() || store::isDisabled(db, school, u->id))
        return refuse(403, QStringLiteral("This page is for the school's staff only"), QStringLiteral("此頁只供學校教職員使用"));
    Who w{*u, store::isAdministrator(db, school, u->id)};
    if (need == Need::Administrator && !w.administrator)
        return refuse(403, QStringLiteral("This page needs the administrator right"), QStringLiteral("此頁需要管理員權限"));
    if (req.method == "POST" && (token.isEmpty() || field(req, "csrf") != Sessions::csrfFor(token, u->id)))
        return refuse(403, QStringLiteral("This form has expired. Please reload the page."), QStringLiteral("表格已過期，請重新載入頁面。"));
    return w;
}

void serveConsole(web::Pages& s, Db& db, Sessions& sessions, const QString& school) {
    for (const Route& r : kRoutes) {
        auto h = [&db, &sessions, school, r](const httplib::Request& req, httplib::Response& res) {
            const auto who = guardConsole(db, sessions, school, req, res, r.need);
            if (!who) return;
            Ctx c{db, school, req, res, *who};
            try {
                r.handler(c);
            } catch (const std::exception& e) {
                serverlog::line(QStringLiteral("https %1 error: %2").arg(QString::fromStdString(req.path), QString::fromUtf8(e.what())));
                web::send(res, 500, web::messagePage(QStringLiteral("Console"), QStringLiteral("管理"), web::Msg::Error,
                                                     QStringLiteral("Something went wrong; nothing was changed."),
                                                     QStringLiteral("發生錯誤，未有更改。")));
            }
            serverlog::line(QStringLiteral("https %1 user=%2 %3").arg(QString::fromStdString(req.path), who->user.id).arg(res.status));
        };
        if (r.post) s.Post(r.path, h);
        else s.Get(r.path, h);
    }
}

} // namespace console

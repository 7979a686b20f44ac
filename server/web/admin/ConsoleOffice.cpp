// The office's pages: the school's names, the day at a glance on the console's home, the list of
// accounts and the step that asks before an account is disabled or given a new password.
#include "web/admin/ConsolePage.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreAdminOffice.h"
#include "store/StoreSchool.h"
#include "web/Page.h"
#include "web/WebCommon.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

namespace console {
namespace {
constexpr qint64 kLowStock = 5;
constexpr int kAccountsPage = 50;

void schoolPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    const auto names = store::schoolNames(c.db, c.school, c.school);
    p.forms.push_back(
        saveForm("school", "/admin/school", QStringLiteral("The school's name"), QStringLiteral("學校名稱"),
                 QStringLiteral("The app's sign-in screen shows these names. 應用程式的登入畫面會顯示這些名稱。"))
            .text("name_en", QStringLiteral("In English"), QStringLiteral("英文"), names ? names->nameEn : QString(),
                  "text", true)
            .text("name_tc", QStringLiteral("In Chinese"), QStringLiteral("中文"), names ? names->nameTc : QString(),
                  "text", true)
            .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("The school's name"), QStringLiteral("學校名稱"), p, msg, status);
}

QString query(std::initializer_list<QPair<QString, QString>> items) {
    QUrlQuery q;
    for (const auto& [k, v] : items)
        if (!v.isEmpty()) q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    return q.toString(QUrl::FullyEncoded);
}

Data fact(const char* key, const QString& value, const char* en, const char* tc, const QString& href) {
    Data d;
    d.set("key", key);
    d.set("value", str(value));
    d.set("en", en);
    d.set("tc", str(QString::fromUtf8(tc)));
    d.set("href", str(href));
    return d;
}
} // namespace

void schoolGet(Ctx& c) {
    schoolPage(c, std::nullopt);
}

void schoolPost(Ctx& c) {
    const QString en = field(c.req, "name_en").trimmed(), tc = field(c.req, "name_tc").trimmed();
    if (en.isEmpty() || tc.isEmpty() || en.size() > 120 || tc.size() > 120)
        return schoolPage(
            c, errorMsg(QStringLiteral("Give both names, up to 120 characters. 請填寫兩個名稱，最多120字。")), 400);
    store::nameSchool(c.db, c.school, en, tc, c.who.user.id);
    if (c.schoolNamed) c.schoolNamed();
    schoolPage(c, doneMsg(QStringLiteral("The school's name is saved"), QStringLiteral("學校名稱已儲存")));
}

Data today(Ctx& c) {
    // Staff without the right count the awards they gave, as their awards page lists them.
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const store::DayGlance g = store::dayAtAGlance(c.db, c.school, day, c.who.administrator ? QString() : c.who.user.id,
                                                   kLowStock, QDateTime::currentSecsSinceEpoch() - 24 * 3600);
    Data d;
    Data facts = web::list();
    facts.push_back(fact("waiting", QString::number(g.waitingOrders), "Orders waiting", "待處理訂單", "/admin/orders"));
    facts.push_back(fact("awarded", QString::number(g.awardsToday), "Awards today", "今日獎勵",
                         QStringLiteral("/admin/awards?from=%1&to=%1").arg(day)));
    d.set("facts", facts);
    Data low = web::list();
    for (const auto& l : g.lowStock) {
        Data x;
        x.set("name", str(l.name));
        x.set("stock", std::to_string(l.stock));
        low.push_back(x);
    }
    d.set("low", low);
    d.set("no_low", g.lowStock.isEmpty());
    d.set("low_at", std::to_string(kLowStock));
    Data refused = web::list();
    for (const auto& f : g.refusals) {
        Data x;
        x.set("login", str(f.login));
        x.set("count", std::to_string(f.count));
        x.set("last", str(QDateTime::fromSecsSinceEpoch(f.last).toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        refused.push_back(x);
    }
    d.set("refused", refused);
    d.set("no_refused", g.refusals.isEmpty());
    d.set("admin", c.who.administrator);
    return d;
}

void peopleGet(Ctx& c) {
    Page p;
    store::AccountQuery q;
    q.text = field(c.req, "q").left(100);
    q.className = field(c.req, "class");
    q.after = field(c.req, "after");
    q.limit = kAccountsPage;
    p.forms.push_back(
        Form("search", "/admin/people", false, QStringLiteral("Find accounts"), QStringLiteral("搜尋帳戶"),
             QStringLiteral("Search"), QStringLiteral("搜尋"))
            .text("q", QStringLiteral("Name or login"), QStringLiteral("姓名或登入名稱"), q.text, "search")
            .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true),
                    q.className)
            .done());
    QList<store::AccountRow> rows = store::accountsList(c.db, c.school, q);
    const bool more = rows.size() > kAccountsPage;
    if (more) rows.removeLast();
    Table t("accounts", QStringLiteral("Accounts"), QStringLiteral("帳戶"),
            {{"Login", "登入名稱"}, {"Name", "姓名"}, {"Class", "班別"}, {"Role", "角色"}, {"", ""}, {"", ""}});
    auto confirmHref = [](const QString& login, const char* verb) {
        return QStringLiteral("/admin/account?") +
               query({{QStringLiteral("login"), login}, {QStringLiteral("do"), QLatin1String(verb)}});
    };
    for (const store::AccountRow& a : rows) {
        const QString role = a.role == QLatin1String("student") ? QStringLiteral("Student 學生")
                             : a.role == QLatin1String("admin") ? QStringLiteral("Administrator 管理員")
                                                                : QStringLiteral("Staff 教職員");
        Row_ r;
        r.cell(a.login)
            .cell(a.nameEn + QLatin1Char(' ') + a.nameTc)
            .cell(a.className.isEmpty() ? QString() : a.className + QLatin1Char(' ') + a.classNo)
            .cell(a.disabled ? role + QStringLiteral(" · Disabled 已停用") : role);
        if (a.disabled)
            r.cell(QStringLiteral("Enable 啟用"), confirmHref(a.login, "enable"));
        else if (a.login == c.who.user.userName)
            r.cell(QString());
        else
            r.cell(QStringLiteral("Disable 停用"), confirmHref(a.login, "disable"));
        r.cell(QStringLiteral("New password 新密碼"), confirmHref(a.login, "reset"));
        t.rows.push_back(r.done());
    }
    if (!q.after.isEmpty())
        t.link(QStringLiteral("/admin/people?") +
                   query({{QStringLiteral("q"), q.text}, {QStringLiteral("class"), q.className}}),
               "first-page", QStringLiteral("First page"), QStringLiteral("第一頁"));
    if (more)
        t.link(QStringLiteral("/admin/people?") + query({{QStringLiteral("q"), q.text},
                                                         {QStringLiteral("class"), q.className},
                                                         {QStringLiteral("after"), rows.last().login}}),
               "next-page", QStringLiteral("Next page"), QStringLiteral("下一頁"));
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Accounts"), QStringLiteral("帳戶"), p);
}

void accountConfirm(Ctx& c) {
    const QString login = field(c.req, "login");
    const QString verb = field(c.req, "do");
    const auto u = findUserByName(c.db, c.school, login);
    struct Kind {
        const char* verb;
        const char *headEn, *headTc, *noteEn, *noteTc, *buttonEn, *buttonTc;
    };
    static const Kind kinds[] = {
        {"disable", "Disable this account?", "停用此帳戶？",
         "It is signed out everywhere at once and cannot sign in until enabled again; its history stays.",
         "帳戶會即時登出，重新啟用前不能登入；紀錄會保留。", "Disable", "停用"},
        {"enable", "Enable this account?", "啟用此帳戶？", "It can sign in again with its password.",
         "帳戶可再用其密碼登入。", "Enable", "啟用"},
        {"reset", "Give this account a new password?", "為此帳戶設定新密碼？",
         "The old password stops working and every session of the account ends.",
         "舊密碼即時失效，帳戶所有登入亦會結束。", "Set the new password", "設定新密碼"},
    };
    const Kind* k = nullptr;
    for (const Kind& x : kinds)
        if (verb == QLatin1String(x.verb)) k = &x;
    if (!u || !k) {
        Page p;
        return sendPage(c.req, c.res, c.who, QStringLiteral("Accounts"), QStringLiteral("帳戶"), p,
                        errorMsg(QStringLiteral("There is no such account. 沒有此帳戶。")), 404);
    }
    Data d;
    d.set("who", str(whoText(c.who)));
    d.set("hidden_fields", web::hiddenFields(c.req, {}, c.who.user.id));
    d.set("login", str(u->userName));
    d.set("name_en", str(u->nameEn));
    d.set("name_tc", str(u->nameTc));
    d.set("class_name",
          str(u->className.isEmpty() ? QStringLiteral("-") : u->className + QLatin1Char(' ') + u->classNum));
    d.set("verb", k->verb);
    d.set("heading_en", k->headEn);
    d.set("heading_tc", str(QString::fromUtf8(k->headTc)));
    d.set("note_en", k->noteEn);
    d.set("note_tc", str(QString::fromUtf8(k->noteTc)));
    d.set("button_en", k->buttonEn);
    d.set("button_tc", str(QString::fromUtf8(k->buttonTc)));
    d.set("ask_password", verb == QLatin1String("reset"));
    web::send(c.res, 200,
              web::renderPage(QStringLiteral("Confirm"), QStringLiteral("確認"), QStringLiteral("console_confirm"), d));
}
} // namespace console

// The school's history, a page at a time: awards by student, class, staff member and dates,
// orders once handed over or cancelled, and the audit trail naming the people in it.
#include "web/admin/ConsolePage.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreAdminOffice.h"
#include "texts/Texts.h"
#include "web/Page.h"
#include "web/WebCommon.h"

#include <QRegularExpression>

#include <httplib.h>

namespace console {
namespace {
constexpr int kAwardsPage = 50;
constexpr int kOrdersPage = 100;
constexpr int kAuditPage = 100;

QString studentText(const QString& name, const QString& login, const QString& cls, const QString& no) {
    return name + QStringLiteral(" (") + login + QLatin1Char(')') +
           (cls.isEmpty() ? QString() : QLatin1Char(' ') + cls + QLatin1Char(' ') + no);
}

QList<QPair<QString, QString>> staffOptions(Db& db, const QString& school) {
    QList<QPair<QString, QString>> out{{QString(), QStringLiteral("Anyone 任何人")}};
    for (const auto& [login, name] : store::staffInRosterOrder(db, school))
        out.append({login, name + QStringLiteral(" (") + login + QLatin1Char(')')});
    return out;
}
} // namespace

void awardsView(Ctx& c, std::optional<Data> msg, int status) {
    Page p;
    store::AwardQuery q;
    q.studentLogin = field(c.req, "student").trimmed();
    q.className = field(c.req, "class");
    q.from = field(c.req, "from");
    q.to = field(c.req, "to");
    q.source = field(c.req, "source");
    q.before = field(c.req, "before").toLongLong();
    q.limit = kAwardsPage;
    if (!isDate(q.from) || !isDate(q.to)) q.from = q.to = QString();
    QString staff = field(c.req, "staff").trimmed();
    // Staff without the right see the awards they gave.
    if (!c.who.administrator) {
        staff = c.who.user.userName;
        q.giverId = c.who.user.id;
    } else if (!staff.isEmpty()) {
        const auto u = findUserByName(c.db, c.school, staff);
        q.giverId = u ? u->id : QStringLiteral("-"); // a login that is nobody finds nothing
    }
    Form f("filter", "/admin/awards", false, QStringLiteral("Filter"), QStringLiteral("篩選"), QStringLiteral("Show"),
           QStringLiteral("顯示"));
    f.text("student", QStringLiteral("Student's login"), QStringLiteral("學生登入名稱"), q.studentLogin)
        .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true),
                q.className);
    if (c.who.administrator)
        f.select("staff", QStringLiteral("Given by"), QStringLiteral("給予者"), staffOptions(c.db, c.school), staff);
    f.text("from", QStringLiteral("From"), QStringLiteral("由"), q.from, "date")
        .text("to", QStringLiteral("To"), QStringLiteral("至"), q.to, "date")
        .select("source", QStringLiteral("How"), QStringLiteral("來源"),
                {{"", QStringLiteral("Any 全部")},
                 {"reward", QStringLiteral("Reward page or scan 獎勵頁或掃描")},
                 {"scan", QStringLiteral("Scan 掃描")},
                 {"kiosk", QStringLiteral("Kiosk 自助站")},
                 {"batch", QStringLiteral("Batch page 批量頁")},
                 {"mission", QStringLiteral("Mission 任務")}},
                q.source);
    p.forms.push_back(f.done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    Table t("awards", c.who.administrator ? QStringLiteral("Awards") : QStringLiteral("Awards you gave"),
            c.who.administrator ? QStringLiteral("獎勵紀錄") : QStringLiteral("你給予的獎勵"),
            {{"When", "時間"},
             {"Student", "學生"},
             {"Gems", "寶石"},
             {"Title", "標題"},
             {"By", "給予者"},
             {"How", "來源"},
             {"", ""}});
    QList<store::AwardLine> rows = store::awardLines(c.db, c.school, q);
    const bool more = rows.size() > kAwardsPage;
    if (more) rows.removeLast();
    for (const store::AwardLine& a : rows) {
        Row_ r;
        r.cell(a.at)
            .cell(studentText(a.studentName, a.studentLogin, a.className, a.classNo))
            .cell(gemsLine(kinds, a.gems))
            .cell(a.title)
            .cell(a.giverName)
            .cell(a.source);
        if (a.reversed)
            r.cell(QStringLiteral("Reversed 已撤回: ") + a.reversalReason);
        else
            r.acts("/admin/awards", a.id, {{"reverse", QStringLiteral("Reverse"), QStringLiteral("撤回"), true, true}});
        t.rows.push_back(r.done());
    }
    const QList<QPair<QString, QString>> kept{{QStringLiteral("student"), q.studentLogin},
                                              {QStringLiteral("class"), q.className},
                                              {QStringLiteral("staff"), c.who.administrator ? staff : QString()},
                                              {QStringLiteral("from"), q.from},
                                              {QStringLiteral("to"), q.to},
                                              {QStringLiteral("source"), q.source}};
    QList<QPair<QString, QString>> next = kept;
    if (!rows.isEmpty()) next.append({QStringLiteral("before"), QString::number(rows.last().id)});
    pageLinks(t, href("/admin/awards", kept), href("/admin/awards", next), q.before > 0, more);
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Awards"), QStringLiteral("獎勵紀錄"), p, msg, status);
}

void orderHistoryGet(Ctx& c) {
    Page p;
    store::OrderQuery q;
    q.className = field(c.req, "class");
    q.productId = field(c.req, "product").toLongLong();
    q.before = field(c.req, "before").toLongLong();
    q.limit = kOrdersPage;
    QList<QPair<QString, QString>> products{{QString(), QStringLiteral("Every product 所有貨品")}};
    for (const store::Product& x : store::products(c.db, c.school))
        products.append({QString::number(x.id), x.name});
    p.forms.push_back(Form("filter", "/admin/order-history", false, QStringLiteral("Filter"), QStringLiteral("篩選"),
                           QStringLiteral("Show"), QStringLiteral("顯示"))
                          .select("class", QStringLiteral("Class"), QStringLiteral("班別"),
                                  classOptions(c.db, c.school, true), q.className)
                          .select("product", QStringLiteral("Product"), QStringLiteral("貨品"), products,
                                  q.productId ? QString::number(q.productId) : QString())
                          .done());
    Table t("order-history", QStringLiteral("Orders handed over or cancelled"), QStringLiteral("已交收或取消的訂單"),
            {{"Ordered", "訂購時間"},
             {"Student", "學生"},
             {"Product", "貨品"},
             {"What became of it", "處理"},
             {"When", "時間"},
             {"By", "經手人"}});
    QList<store::OrderLine> rows = store::orderHistory(c.db, c.school, q);
    const bool more = rows.size() > kOrdersPage;
    if (more) rows.removeLast();
    for (const store::OrderLine& o : rows)
        t.rows.push_back(Row_()
                             .cell(o.at)
                             .cell(studentText(o.studentName, o.studentLogin, o.className, o.classNo))
                             .cell(o.product)
                             .cell(o.state == QLatin1String("handed") ? QStringLiteral("Handed over 已交收")
                                                                      : QStringLiteral("Cancelled 已取消"))
                             .cell(o.stateAt)
                             .cell(o.byName)
                             .done());
    t.link(QStringLiteral("/admin/orders"), "waiting", QStringLiteral("Waiting orders"), QStringLiteral("待處理訂單"));
    const QList<QPair<QString, QString>> kept{{QStringLiteral("class"), q.className},
                                              {QStringLiteral("product"), QString::number(q.productId)}};
    QList<QPair<QString, QString>> next = kept;
    if (!rows.isEmpty()) next.append({QStringLiteral("before"), QString::number(rows.last().id)});
    pageLinks(t, href("/admin/order-history", kept), href("/admin/order-history", next), q.before > 0, more);
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Order history"), QStringLiteral("訂單紀錄"), p);
}

void auditView(Ctx& c) {
    Page p;
    store::AuditQuery q;
    q.action = field(c.req, "action");
    q.text = field(c.req, "q").left(100);
    q.before = field(c.req, "before").toLongLong();
    q.limit = kAuditPage;
    const QString who = field(c.req, "who").trimmed(), about = field(c.req, "about").trimmed();
    if (!who.isEmpty()) {
        const auto u = findUserByName(c.db, c.school, who);
        q.actorId = u ? u->id : (who == QLatin1String("command line") ? who : QStringLiteral("\n"));
    }
    if (!about.isEmpty()) {
        const auto u = findUserByName(c.db, c.school, about);
        // Details name accounts by login or by id.
        if (u) {
            q.aboutId = u->id;
            q.aboutLogin = u->userName;
        } else {
            q.aboutId = QStringLiteral("\n"); // nobody: nothing is about them
        }
    }
    QList<QPair<QString, QString>> actions{{QString(), texts::both("console.any")}};
    for (const QString& a : store::auditActions(c.db))
        actions.append({a, texts::auditAction(a).both()});
    p.forms.push_back(
        Form("filter", "/admin/audit", false, QStringLiteral("Filter"), QStringLiteral("篩選"), QStringLiteral("Show"),
             QStringLiteral("顯示"))
            .select("action", QStringLiteral("What"), QStringLiteral("操作"), actions, q.action)
            .text("who", QStringLiteral("Done by (login)"), QStringLiteral("操作者（登入名稱）"), who)
            .text("about", QStringLiteral("About a student (login)"), QStringLiteral("涉及學生（登入名稱）"), about)
            .text("q", QStringLiteral("Detail contains"), QStringLiteral("詳情包含"), field(c.req, "q"), "search")
            .done());
    Table t("audit", QStringLiteral("Audit trail"), QStringLiteral("審計紀錄"),
            {{"When", "時間"}, {"Who", "操作者"}, {"What", "操作"}, {"Detail", "詳情"}});
    QList<store::AuditLine> rows = store::auditLines(c.db, q);
    const bool more = rows.size() > kAuditPage;
    if (more) rows.removeLast();
    // Users named by their ids: the actor, and in the detail an id after "to", "of" or "for", or alone.
    static const QRegularExpression idAfter(QStringLiteral("\\b(to|of|for) (\\d+)\\b"));
    static const QRegularExpression lone(QStringLiteral("^\\d+$"));
    QStringList ids;
    for (const auto& r : rows) {
        ids.append(r.actor);
        if (lone.match(r.detail).hasMatch()) ids.append(r.detail);
        for (auto it = idAfter.globalMatch(r.detail); it.hasNext();)
            ids.append(it.next().captured(2));
    }
    const QHash<QString, store::Named> named = store::usersByIds(c.db, c.school, ids);
    auto person = [&named](const QString& id) {
        const auto it = named.constFind(id);
        return it == named.cend() ? id : it->nameEn + QStringLiteral(" (") + it->login + QLatin1Char(')');
    };
    for (const auto& r : rows) {
        QString detail = r.detail;
        if (lone.match(detail).hasMatch()) {
            detail = person(detail);
        } else {
            QString out;
            qsizetype at = 0;
            for (auto it = idAfter.globalMatch(detail); it.hasNext();) {
                const auto m = it.next();
                out += detail.mid(at, m.capturedStart(2) - at) + person(m.captured(2));
                at = m.capturedEnd(2);
            }
            detail = out + detail.mid(at);
        }
        t.rows.push_back(
            Row_().cell(r.at).cell(person(r.actor)).cell(texts::auditAction(r.action).both()).cell(detail).done());
    }
    const QList<QPair<QString, QString>> kept{{QStringLiteral("action"), q.action},
                                              {QStringLiteral("who"), who},
                                              {QStringLiteral("about"), about},
                                              {QStringLiteral("q"), field(c.req, "q")}};
    QList<QPair<QString, QString>> next = kept;
    if (!rows.isEmpty()) next.append({QStringLiteral("before"), QString::number(rows.last().id)});
    pageLinks(t, href("/admin/audit", kept), href("/admin/audit", next), q.before > 0, more);
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Audit trail"), QStringLiteral("審計紀錄"), p);
}
} // namespace console

// The orders queue, a class's pick list and the orders as CSV.
#include "web/admin/ConsolePage.h"

#include "admin/Csv.h"
#include "store/StoreAdmin.h"
#include "store/StoreAdminOffice.h"
#include "texts/Texts.h"
#include "web/WebCommon.h"

#include <QUrl>

#include <httplib.h>

namespace console {
namespace {
constexpr int kWaitingPage = 100;

void ordersPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    store::WaitingQuery q;
    q.className = field(c.req, "class");
    q.productId = field(c.req, "product").toLongLong();
    q.from = field(c.req, "from");
    q.to = field(c.req, "to");
    q.after = field(c.req, "after").toLongLong();
    q.limit = kWaitingPage;
    if (!isDate(q.from) || !isDate(q.to)) q.from = q.to = QString();
    const QString& cls = q.className;
    QList<QPair<QString, QString>> products{{QString(), QStringLiteral("Every product 所有貨品")}};
    for (const store::Product& x : store::products(c.db, c.school))
        products.append({QString::number(x.id), x.name});
    p.forms.push_back(
        Form("filter", "/admin/orders", false, QStringLiteral("Class"), QStringLiteral("班別"), QStringLiteral("Show"),
             QStringLiteral("顯示"))
            .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true), cls)
            .select("product", QStringLiteral("Product"), QStringLiteral("貨品"), products,
                    q.productId ? QString::number(q.productId) : QString())
            .text("from", QStringLiteral("Ordered from"), QStringLiteral("訂購日期由"), q.from, "date")
            .text("to", QStringLiteral("Ordered to"), QStringLiteral("至"), q.to, "date")
            .done());
    Table t(
        "orders", QStringLiteral("Waiting orders"), QStringLiteral("待處理訂單"),
        {{"When", "時間"}, {"Class", "班別"}, {"Student", "學生"}, {"Product", "貨品"}, {"Gems", "寶石"}, {"", ""}});
    if (!cls.isEmpty())
        t.link(QStringLiteral("/admin/picklist?class=") + QString::fromLatin1(QUrl::toPercentEncoding(cls)), "picklist",
               QStringLiteral("Pick list of ") + cls, QStringLiteral("執貨清單"));
    t.link(QStringLiteral("/admin/order-history"), "history", QStringLiteral("Handed over or cancelled"),
           QStringLiteral("已交收或取消"));
    t.link(QStringLiteral("/admin/orders.csv"), "orders-csv", QStringLiteral("All orders as CSV"),
           QStringLiteral("所有訂單 CSV"));
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    auto paid = [&kinds](const QString& alloc) {
        const auto g = parseAllocation(alloc, QLatin1Char('{'), QLatin1Char('}'));
        return g ? web::gemsText(kinds, *g, false) : alloc;
    };
    QList<store::Order> rows = store::waitingOrders(c.db, c.school, q);
    const bool more = rows.size() > kWaitingPage;
    if (more) rows.removeLast();
    for (const store::Order& o : rows)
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
    const QList<QPair<QString, QString>> kept{{QStringLiteral("class"), cls},
                                              {QStringLiteral("product"), QString::number(q.productId)},
                                              {QStringLiteral("from"), q.from},
                                              {QStringLiteral("to"), q.to}};
    QList<QPair<QString, QString>> next = kept;
    if (!rows.isEmpty()) next.append({QStringLiteral("after"), QString::number(rows.last().id)});
    pageLinks(t, href("/admin/orders", kept), href("/admin/orders", next), q.after > 0, more, "First page", "第一頁",
              "Next page", "下一頁");
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Orders"), QStringLiteral("訂單"), p, msg, status);
}
} // namespace

void ordersGet(Ctx& c) {
    ordersPage(c, std::nullopt);
}

void ordersPost(Ctx& c) {
    bool num = false;
    const qint64 id = field(c.req, "id").toLongLong(&num);
    const QString what = field(c.req, "do");
    std::optional<QString> err;
    if (!num)
        err = texts::both("console.no_order");
    else if (what == QLatin1String("hand"))
        err = store::handOver(c.db, c.school, id, c.who.user.id);
    else if (what == QLatin1String("cancel")) {
        // A cancel gives the gems back and cannot be undone, so it asks first about a waiting order.
        if (field(c.req, "confirm") != QLatin1String("1"))
            for (const store::Order& o : store::orders(c.db, c.school, {}))
                if (o.id == id) {
                    const texts::Text heading = texts::text("console.cancel_heading"),
                                      question = texts::text("console.cancel_question", {id, o.product, o.studentName}),
                                      yes = texts::text("console.cancel_yes");
                    return sendConfirm(c, "/admin/orders", "cancel", id, heading.en, heading.tc, question.en,
                                       question.tc, yes.en, yes.tc);
                }
        err = store::cancelOrder(c.db, c.school, id, c.who.user.id);
    } else
        err = texts::both("console.choose_action");
    const texts::Text done =
        texts::text(what == QLatin1String("hand") ? "console.order_handed" : "console.order_cancelled", {id});
    ordersPage(c, err ? errorMsg(*err) : doneMsg(done.en, done.tc), err ? 400 : 200);
}

void picklist(Ctx& c) {
    Page p;
    const QString cls = field(c.req, "class");
    Table t("picklist", QStringLiteral("Pick list ") + cls, QStringLiteral("執貨清單 ") + cls,
            {{"No.", "學號"}, {"Student", "學生"}, {"Product", "貨品"}, {"Ordered", "訂購時間"}, {"Given", "已交"}});
    for (const store::Order& o : store::orders(c.db, c.school, {}, cls))
        t.rows.push_back(
            Row_().cell(o.classNo).cell(o.studentName).cell(o.product).cell(o.at).cell(QStringLiteral("☐")).done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Pick list"), QStringLiteral("執貨清單"), p);
}

void ordersCsv(Ctx& c) {
    csv::Writer w;
    w.row({"id", "at", "class", "class_no", "login", "student", "product", "gems", "state", "state_at"});
    for (const char* state : {"", "handed", "cancelled"})
        for (const store::Order& o : store::orders(c.db, c.school, QLatin1String(state)))
            w.row({csv::Cell::number(o.id), o.at, o.className, o.classNo, o.studentLogin, o.studentName, o.product,
                   o.alloc, o.state.isEmpty() ? QStringLiteral("waiting") : o.state, o.stateAt});
    sendCsv(c.res, w.bytes(), "orders.csv");
}
} // namespace console

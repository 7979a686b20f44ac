// The orders queue, a class's pick list and the orders as CSV.
#include "web/admin/ConsolePage.h"

#include "admin/AdminVerbs.h"
#include "admin/Csv.h"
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
void ordersPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    const QString cls = field(c.req, "class");
    p.forms.push_back(
        Form("filter", "/admin/orders", false, QStringLiteral("Class"), QStringLiteral("班別"), QStringLiteral("Show"),
             QStringLiteral("顯示"))
            .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true), cls)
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
        err = QStringLiteral("No such order. 沒有此訂單。");
    else if (what == QLatin1String("hand"))
        err = store::handOver(c.db, c.school, id, c.who.user.id);
    else if (what == QLatin1String("cancel"))
        err = store::cancelOrder(c.db, c.school, id, c.who.user.id);
    else
        err = QStringLiteral("Choose what to do. 請選擇操作。");
    ordersPage(c,
               err ? errorMsg(*err)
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

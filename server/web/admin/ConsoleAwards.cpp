// Awards given and their reversal, and the students' printed cards.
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
            {{"When", "時間"},
             {"Student", "學生"},
             {"Gems", "寶石"},
             {"Title", "標題"},
             {"By", "給予者"},
             {"How", "來源"},
             {"", ""}});
    for (const store::Award& a : store::awards(c.db, c.school, f)) {
        Row_ r;
        r.cell(a.at)
            .cell(a.studentName + QStringLiteral(" (") + a.className + QLatin1Char(')'))
            .cell(gemsLine(kinds, a.gems))
            .cell(a.title)
            .cell(a.giverName.isEmpty() ? a.giverId : a.giverName)
            .cell(a.source);
        if (a.reversed)
            r.cell(QStringLiteral("Reversed 已撤回"));
        else
            r.acts("/admin/awards", a.id, {{"reverse", QStringLiteral("Reverse"), QStringLiteral("撤回"), true, true}});
        t.rows.push_back(r.done());
    }
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Awards"), QStringLiteral("獎勵紀錄"), p, msg, status);
}
} // namespace

void awardsGet(Ctx& c) {
    awardsPage(c, std::nullopt);
}

void awardsPost(Ctx& c) {
    bool num = false;
    const qint64 id = field(c.req, "id").toLongLong(&num);
    std::optional<QString> err;
    if (!num)
        err = QStringLiteral("No such award. 沒有此獎勵。");
    else if (!c.who.administrator && !store::awardGivenBy(c.db, id, c.who.user.id))
        err = QStringLiteral("You can reverse only the awards you gave. 你只可撤回自己給予的獎勵。");
    else
        err = store::reverseAward(c.db, c.school, id, c.who.user.id, field(c.req, "reason"));
    awardsPage(
        c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Award %1 reversed").arg(id), QStringLiteral("獎勵已撤回")),
        err ? 400 : 200);
}

void cardsGet(Ctx& c) {
    Page p;
    p.forms.push_back(
        Form("cards", "/admin/cards", true, QStringLiteral("Print the cards of a class"),
             QStringLiteral("列印班別學生證"), QStringLiteral("Make the sheet"), QStringLiteral("製作列印頁"))
            .note(QStringLiteral(
                "New cards are made: the class's earlier cards stop working. 會製作新卡，該班的舊卡將會失效。"))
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
    web::send(c.res, 200,
              web::renderPage(QStringLiteral("Student cards ") + cls, QStringLiteral("學生證 ") + cls,
                              QStringLiteral("console_cards"), d));
}
} // namespace console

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

void awardsGet(Ctx& c) {
    awardsView(c, std::nullopt);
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
    awardsView(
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

// Awards given and their reversal, and the students' printed cards.
#include "web/admin/ConsolePage.h"

#include "store/StoreAdmin.h"
#include "texts/Texts.h"
#include "web/Page.h"
#include "web/WebCommon.h"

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
        err = texts::both("console.no_award");
    else if (!c.who.administrator && !store::awardGivenBy(c.db, id, c.who.user.id))
        err = texts::both("console.not_your_award");
    else
        err = store::reverseAward(c.db, c.school, id, c.who.user.id, field(c.req, "reason"));
    awardsView(c, err ? errorMsg(*err) : doneMsg(texts::text("console.award_reversed", {id})), err ? 400 : 200);
}

namespace {
// Whether this member of staff may make new cards: administrators, and other staff where the
// school allows it.
bool mayReprint(Ctx& c) {
    return c.who.administrator ||
           store::setting(c.db, QStringLiteral("staff_reprint"), QStringLiteral("off")) == QLatin1String("on");
}

// A class's students as the sheet lists them: by class number, as a number.
QList<store::RosterEntry> classStudents(Ctx& c, const QString& cls, const QString& login = {}) {
    QList<store::RosterEntry> out;
    for (const store::RosterEntry& e : store::rosterInOrder(c.db, c.school))
        if (e.className == cls && e.role == QLatin1String("student") && !e.disabled &&
            (login.isEmpty() || e.login == login))
            out.append(e);
    std::stable_sort(out.begin(), out.end(), [](const store::RosterEntry& a, const store::RosterEntry& b) {
        bool okA = false, okB = false;
        const qint64 na = a.classNo.toLongLong(&okA), nb = b.classNo.toLongLong(&okB);
        if (okA != okB) return okA; // numbered students first
        if (okA && na != nb) return na < nb;
        return a.classNo != b.classNo ? a.classNo < b.classNo : a.login < b.login;
    });
    return out;
}

// The sheet of these students' cards; `reprint` makes each a new card first.
void sendSheet(Ctx& c, const QString& cls, const QList<store::RosterEntry>& students, bool reprint) {
    Data list = web::list();
    for (const store::RosterEntry& e : students) {
        const auto u = findUserByName(c.db, c.school, e.login);
        if (!u) continue;
        const QString code = reprint ? store::issueCard(c.db, c.school, u->id, c.who.user.id)
                                     : store::liveCard(c.db, c.school, u->id, c.who.user.id);
        Data card;
        card.set("login", str(e.login));
        card.set("name_en", str(e.nameEn));
        card.set("name_tc", str(e.nameTc));
        card.set("class_name", str(e.className));
        card.set("class_no", str(e.classNo));
        if (!code.isEmpty()) {
            int side = 0;
            const Data runs = qrRunsData(code, &side);
            Data qr;
            qr.set("code", str(code));
            qr.set("side", std::to_string(side));
            qr.set("runs", runs);
            card.set("qr", qr);
        }
        list.push_back(card);
    }
    Data d;
    d.set("who", str(whoText(c.who)));
    d.set("cards", list);
    d.set("reprinted", reprint);
    web::send(c.res, 200,
              web::renderPage(QStringLiteral("Student cards ") + cls, QStringLiteral("學生證 ") + cls,
                              QStringLiteral("console_cards"), d));
}
} // namespace

// Without a class: the choice of a sheet, and of a reprint. With one: the class's sheet, which
// changes no card (a student without one gets a first card, once).
void cardsGet(Ctx& c) {
    const QString cls = field(c.req, "class");
    if (!cls.isEmpty()) {
        const auto students = classStudents(c, cls);
        if (!students.isEmpty()) return sendSheet(c, cls, students, false);
    }
    Page p;
    const bool reprint = mayReprint(c);
    p.forms.push_back(
        Form("cards", "/admin/cards", false, QStringLiteral("Print the cards of a class"),
             QStringLiteral("列印班別學生證"), QStringLiteral("Show the sheet"), QStringLiteral("顯示列印頁"))
            .note(QStringLiteral("The sheet shows each student's card as it is: showing it again "
                                 "changes no card. 列印頁顯示學生現有的學生證，再次顯示不會更改任何學生證。") +
                  (reprint
                       ? QString()
                       : QStringLiteral(" Lost cards are reprinted by an administrator. 遺失的學生證由管理員補發。")))
            .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, false), cls)
            .done());
    if (reprint)
        p.forms.push_back(
            Form("reprint", "/admin/cards", true, QStringLiteral("Reprint lost or damaged cards"),
                 QStringLiteral("補發學生證"), QStringLiteral("Reprint…"), QStringLiteral("補發…"))
                .note(QStringLiteral("New cards for a student, or for a whole class when no login is given: their "
                                     "earlier cards stop working. The next page asks before any card changes. "
                                     "為學生（不填登入名稱即全班）補發新卡，舊卡將會失效。下一頁會先確認。"))
                .hidden("do", QStringLiteral("reprint"))
                .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, false),
                        cls)
                .text("login", QStringLiteral("Student's login (empty: the whole class)"),
                      QStringLiteral("學生登入名稱（留空即全班）"))
                .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p,
             cls.isEmpty() ? std::nullopt : std::optional<Data>(errorMsg(texts::text("console.class_empty"))),
             cls.isEmpty() ? 200 : 404);
}

// A reprint: new cards for one student or a class, after a page that asks.
void cardsPost(Ctx& c) {
    Page p;
    if (!mayReprint(c))
        return sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p,
                        errorMsg(texts::text("console.reprint_refused")), 403);
    const QString cls = field(c.req, "class"), login = field(c.req, "login").trimmed();
    const auto students = classStudents(c, cls, login);
    if (field(c.req, "do") != QLatin1String("reprint") || students.isEmpty())
        return sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p,
                        errorMsg(texts::text("console.no_student_in_class")), 404);
    if (field(c.req, "confirm") == QLatin1String("1")) return sendSheet(c, cls, students, true);
    QStringList names;
    for (const store::RosterEntry& e : students)
        names << e.nameEn;
    const texts::Text ask = texts::text("console.reprint_heading"), yes = texts::text("console.reprint_yes");
    p.forms.push_back(
        Form("reprint-confirm", "/admin/cards", true, ask.en, ask.tc, yes.en, yes.tc)
            .note(texts::both("console.reprint_question", {students.size(), names.join(QStringLiteral(", ")), cls}))
            .hidden("do", QStringLiteral("reprint"))
            .hidden("class", cls)
            .hidden("login", login)
            .hidden("confirm", QStringLiteral("1"))
            .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Student cards"), QStringLiteral("學生證"), p);
}
} // namespace console

// The console's family pages: the letters with each student's guardian code, the school's
// switches for the family pages, and every guardian linked to a student, with Unlink.
#include "web/admin/ConsolePage.h"

#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreFamily.h"
#include "store/StoreSchool.h"
#include "web/WebCommon.h"
#include "web/family/Family.h"

#include <QDateTime>

#include <httplib.h>

namespace console {
namespace {
namespace fam = store::family;

// The students a letters request names: one account (`login`) or a whole class (`class`).
QList<store::RosterEntry> lettersFor(Ctx& c) {
    const QString cls = field(c.req, "class");
    const QString login = field(c.req, "login").trimmed();
    QList<store::RosterEntry> out;
    if (cls.isEmpty() && login.isEmpty()) return out;
    for (const store::RosterEntry& e : store::rosterInOrder(c.db, c.school)) {
        if (e.role != QLatin1String("student") || e.disabled) continue;
        if (login.isEmpty() ? e.className == cls : e.login == login) out.append(e);
    }
    return out;
}

QString whichText(Ctx& c) {
    const QString login = field(c.req, "login").trimmed();
    return login.isEmpty() ? QStringLiteral("class ") + field(c.req, "class") : login;
}

void lettersChoice(Ctx& c, std::optional<Data> message = std::nullopt, int status = 200) {
    Page p;
    p.forms.push_back(Form("letters-class", "/admin/letters", false, QStringLiteral("Letters for a class"),
                           QStringLiteral("班別家長信"), QStringLiteral("Next"), QStringLiteral("下一步"))
                          .select("class", QStringLiteral("Class"), QStringLiteral("班別"),
                                  classOptions(c.db, c.school, false), field(c.req, "class"))
                          .done());
    p.forms.push_back(Form("letters-login", "/admin/letters", false, QStringLiteral("A letter for one student"),
                           QStringLiteral("個別學生家長信"), QStringLiteral("Next"), QStringLiteral("下一步"))
                          .text("login", QStringLiteral("Account"), QStringLiteral("帳戶"), field(c.req, "login"))
                          .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Family letters"), QStringLiteral("家長信"), p, message, status);
}
} // namespace

// Showing the page prints nothing: new codes are made only by the explicit POST below.
void lettersGet(Ctx& c) {
    const QList<store::RosterEntry> list = lettersFor(c);
    if (field(c.req, "class").isEmpty() && field(c.req, "login").isEmpty()) return lettersChoice(c);
    if (list.isEmpty()) return lettersChoice(c, errorMsg(QStringLiteral("No student found. 找不到學生。")), 404);
    Page p;
    Form f("letters", "/admin/letters", true, QStringLiteral("Print new letters: ") + whichText(c),
           QStringLiteral("列印新家長信：") + whichText(c), QStringLiteral("Print new letters"),
           QStringLiteral("列印新信件"));
    f.note(QStringLiteral("%1 letter(s). Each letter gets a new code; the students' unused codes stop working. "
                          "共%1封。每封信有新代碼，這些學生未使用的代碼將會失效。")
               .arg(list.size()));
    // The request's own choice goes with the form, as hidden text fields would.
    if (!field(c.req, "login").isEmpty())
        f.text("login", QStringLiteral("Account"), QStringLiteral("帳戶"), field(c.req, "login").trimmed());
    else
        f.select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, false),
                 field(c.req, "class"));
    p.forms.push_back(f.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Family letters"), QStringLiteral("家長信"), p);
}

void lettersPost(Ctx& c) {
    const QList<store::RosterEntry> list = lettersFor(c);
    if (list.isEmpty()) return lettersChoice(c, errorMsg(QStringLiteral("No student found. 找不到學生。")), 404);
    QStringList ids;
    QList<store::RosterEntry> found;
    for (const store::RosterEntry& e : list)
        if (const auto u = findUserByName(c.db, c.school, e.login)) {
            ids.append(u->id);
            found.append(e);
        }
    const QStringList codes = fam::printCodes(c.db, c.school, ids, c.who.user.id, QDateTime::currentSecsSinceEpoch());
    const fam::Switches sw = fam::switches(c.db);
    const auto names = store::schoolNames(c.db, c.school, c.school);
    const QString base = QStringLiteral("https://") + QString::fromStdString(c.req.get_header_value("Host"));
    Data letters = web::list();
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (codes.value(i).isEmpty()) continue;
        const store::RosterEntry& e = found[i];
        const QString link = family::signUpLink(base, codes[i]);
        int side = 0;
        const Data runs = qrRunsData(link, &side);
        Data l;
        l.set("login", str(e.login));
        l.set("name_en", str(e.nameEn));
        l.set("name_tc", str(e.nameTc));
        l.set("class_name", str(e.className));
        l.set("class_no", str(e.classNo));
        l.set("code", str(codes[i]));
        l.set("link", str(link));
        l.set("side", std::to_string(side));
        l.set("runs", runs);
        l.set("days", std::to_string(sw.codeDays));
        l.set("school_en", str(names ? names->nameEn : QString()));
        l.set("school_tc", str(names ? names->nameTc : QString()));
        l.set("signup", str(base + QStringLiteral("/family/signup")));
        letters.push_back(l);
    }
    Data d;
    d.set("who", str(whoText(c.who)));
    d.set("letters", letters);
    web::send(c.res, 200,
              web::renderPage(QStringLiteral("Family letters ") + whichText(c),
                              QStringLiteral("家長信 ") + whichText(c), QStringLiteral("console_letters"), d));
}

namespace {
void familiesPage(Ctx& c, std::optional<Data> message = std::nullopt, int status = 200) {
    const fam::Switches sw = fam::switches(c.db);
    Page p;
    p.forms.push_back(saveForm("family-switches", "/admin/families", QStringLiteral("Family pages"),
                               QStringLiteral("家長頁面"),
                               QStringLiteral("Guardians sign up at /family/signup with the code on a letter. "
                                              "家長以信件上的代碼於 /family/signup 登記。"))
                          .check("view", QStringLiteral("Guardians may see their children's pages"),
                                 QStringLiteral("家長可查看子女頁面"), sw.view)
                          .check("staff_names", QStringLiteral("Records name the staff member who gave them"),
                                 QStringLiteral("紀錄顯示頒發的教職員"), sw.staffNames)
                          .text("since", QStringLiteral("History shown since (yyyy-mm-dd, empty: all)"),
                                QStringLiteral("顯示由此日起的紀錄（留空：全部）"), sw.since, "date")
                          .text("code_days", QStringLiteral("Days a letter's code stays good"),
                                QStringLiteral("信件代碼有效日數"), QString::number(sw.codeDays), "number", true)
                          .done());
    const QString cls = field(c.req, "class");
    p.forms.push_back(
        Form("families-filter", "/admin/families", false, QStringLiteral("Guardians of a class"),
             QStringLiteral("班別的家長"), QStringLiteral("Show"), QStringLiteral("顯示"))
            .select("class", QStringLiteral("Class"), QStringLiteral("班別"), classOptions(c.db, c.school, true), cls)
            .done());
    Table t("guardians", QStringLiteral("Linked guardians"), QStringLiteral("已連結的家長"),
            {{QStringLiteral("Student"), QStringLiteral("學生")},
             {QStringLiteral("Class"), QStringLiteral("班別")},
             {QStringLiteral("E-mail"), QStringLiteral("電郵")},
             {QStringLiteral("Since"), QStringLiteral("連結日期")},
             {QString(), QString()}});
    t.link(QStringLiteral("/admin/letters"), "letters-link", QStringLiteral("Print letters"),
           QStringLiteral("列印家長信"));
    for (const fam::LinkRow& l : fam::links(c.db, c.school, cls))
        t.rows.push_back(
            Row_()
                .cell(l.studentName + QStringLiteral(" (") + l.login + QLatin1Char(')'))
                .cell(l.className)
                .cell(l.email)
                .cell(l.since.left(10))
                .acts("/admin/families", l.id, {{"unlink", QStringLiteral("Unlink"), QStringLiteral("解除連結")}})
                .done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Families"), QStringLiteral("家長"), p, message, status);
}
} // namespace

void familiesGet(Ctx& c) {
    familiesPage(c);
}

void familiesPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("unlink")) {
        if (!fam::unlink(c.db, c.school, field(c.req, "id").toLongLong(), c.who.user.id))
            return familiesPage(c, errorMsg(QStringLiteral("There is no such link. 沒有此連結。")), 404);
        return familiesPage(c, doneMsg(QStringLiteral("Unlinked: that guardian no longer sees the child"),
                                       QStringLiteral("已解除連結：該家長不能再查看此學生")));
    }
    fam::Switches sw;
    sw.view = field(c.req, "view") == QLatin1String("1");
    sw.staffNames = field(c.req, "staff_names") == QLatin1String("1");
    sw.since = field(c.req, "since").trimmed();
    bool ok = false;
    sw.codeDays = field(c.req, "code_days").toInt(&ok);
    if (!ok || sw.codeDays < 1 || sw.codeDays > 3650 || !isDate(sw.since))
        return familiesPage(c,
                            errorMsg(QStringLiteral("Give a date as yyyy-mm-dd and from 1 to 3650 days. "
                                                    "日期格式為 yyyy-mm-dd，日數由1至3650。")),
                            400);
    fam::setSwitches(c.db, c.who.user.id, sw);
    familiesPage(c, doneMsg(QStringLiteral("Settings saved"), QStringLiteral("設定已儲存")));
}

} // namespace console

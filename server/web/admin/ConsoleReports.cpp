// Reports of gems awarded, the daily limits and the end of the school year.
#include "web/admin/ConsolePage.h"

#include "admin/AdminVerbs.h"
#include "admin/Csv.h"
#include "store/StoreAdmin.h"
#include "store/StoreRankings.h"
#include "web/Page.h"

#include <algorithm>

#include <httplib.h>

namespace console {
namespace {
void settingsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    p.forms.push_back(
        saveForm(
            "settings", "/admin/settings", QStringLiteral("Daily limits"), QStringLiteral("每日上限"),
            QStringLiteral("Gems one staff member, or one kiosk, may award in a day, all kinds together; 0: no limit. "
                           "每位教職員或每個自助站每日可獎勵的寶石總數；0 即不設上限。"))
            .text("cap_staff", QStringLiteral("Per staff member"), QStringLiteral("每位教職員"),
                  store::setting(c.db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")), "number", true)
            .text("cap_kiosk", QStringLiteral("Per kiosk"), QStringLiteral("每個自助站"),
                  store::setting(c.db, QStringLiteral("daily_cap_kiosk"), QStringLiteral("0")), "number", true)
            .check("id_codes", QStringLiteral("A student's user id and login also scan as a card"),
                   QStringLiteral("學生編號及登入名稱亦可作學生證掃描"),
                   store::setting(c.db, QStringLiteral("id_codes"), QStringLiteral("on")) != QLatin1String("off"))
            .check("staff_reprint", QStringLiteral("Staff without the administrator right may reprint cards"),
                   QStringLiteral("非管理員教職員亦可補發學生證"),
                   store::setting(c.db, QStringLiteral("staff_reprint"), QStringLiteral("off")) == QLatin1String("on"))
            .done());
    const store::RankingRules rules = store::rankingRules(c.db);
    p.forms.push_back(
        saveForm("rankings", "/admin/rankings", QStringLiteral("Rankings"), QStringLiteral("排名"),
                 QStringLiteral(
                     "What students' phones receive about other students on a ranking. Each student always "
                     "sees their own row in full. 學生手機在排名中收到其他學生的資料；學生本人的一行必定完整顯示。"))
            .select("names", QStringLiteral("Other students' names"), QStringLiteral("其他學生的姓名"),
                    {{"full", QStringLiteral("Full names, class and number 全名、班別及學號")},
                     {"initials", QStringLiteral("Initials and surname only 只顯示姓氏及首字母")},
                     {"own-class", QStringLiteral("Full names of classmates only 只顯示同班同學全名")}},
                    store::rankingNamesText(rules.names))
            .text("rows", QStringLiteral("Rows on a ranking (0: all)"), QStringLiteral("排名顯示行數（0 即全部）"),
                  QString::number(rules.rows), "number", true)
            .done());
    p.forms.push_back(Form("off_boards", "/admin/rankings/student", true, QStringLiteral("A student off the rankings"),
                           QStringLiteral("不在排名中顯示的學生"), QStringLiteral("Save"), QStringLiteral("儲存"))
                          .note(QStringLiteral("A student kept off appears on no other student's ranking and still "
                                               "sees their own place. 被隱藏的學生不會出現在其他學生的排名中，"
                                               "但仍可看到自己的名次。"))
                          .text("login", QStringLiteral("Login"), QStringLiteral("登入名稱"), {}, "text", true)
                          .select("on_boards", QStringLiteral("On the rankings"), QStringLiteral("在排名中顯示"),
                                  {{"off", QStringLiteral("Keep off 隱藏")}, {"on", QStringLiteral("Show 顯示")}},
                                  QStringLiteral("off"))
                          .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Limits and settings"), QStringLiteral("上限及設定"), p, msg, status);
}

// The map's form. Sending it only shows what it would do; the page that shows it asks for the
// number of students typed back before anything moves.
void yearPage(Ctx& c, const QString& mapping, bool reset, std::optional<Data> msg, Page p = {}, int status = 200) {
    p.forms.push_back(
        Form("year", "/admin/year", true, QStringLiteral("End the school year"), QStringLiteral("結束學年"),
             QStringLiteral("Show what would change"), QStringLiteral("顯示將會更改的內容"))
            .note(QStringLiteral(
                "One class a line: the class, \"=\", the class its students move to; nothing after \"=\" "
                "for leavers, whose accounts are disabled and history kept. Nothing changes until you "
                "confirm on the next page. "
                "每行一班：班別=新班別；離校學生留空，帳戶會停用，紀錄保留。確認前不會更改任何內容。"))
            .area("map", QStringLiteral("Classes"), QStringLiteral("班別"), mapping)
            .check("reset", QStringLiteral("Set every balance back to 0"), QStringLiteral("所有寶石歸零"), reset)
            .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("School year"), QStringLiteral("學年"), p, msg, status);
}
} // namespace

void reportsGet(Ctx& c) {
    Page p;
    QString from = field(c.req, "from"), to = field(c.req, "to"), by = field(c.req, "by");
    if (!isDate(from) || !isDate(to)) from = to = QString();
    if (by != QLatin1String("grade") && by != QLatin1String("staff") && by != QLatin1String("kind"))
        by = QStringLiteral("class");
    p.forms.push_back(Form("report", "/admin/reports", false, QStringLiteral("Gems awarded"),
                           QStringLiteral("已獎勵寶石"), QStringLiteral("Show"), QStringLiteral("顯示"))
                          .text("from", QStringLiteral("From"), QStringLiteral("由"), from, "date")
                          .text("to", QStringLiteral("To"), QStringLiteral("至"), to, "date")
                          .select("by", QStringLiteral("Per"), QStringLiteral("按"),
                                  {{"class", QStringLiteral("Class 班別")},
                                   {"grade", QStringLiteral("Grade 年級")},
                                   {"staff", QStringLiteral("Staff member 教職員")},
                                   {"kind", QStringLiteral("Gem kind 寶石類別")}},
                                  by)
                          .done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    QList<store::ReportRow> rows =
        store::awardReport(c.db, c.school, by == QLatin1String("kind") ? QStringLiteral("class") : by, from, to);
    QList<QPair<QString, qint64>> bars;
    QList<QPair<QString, QString>> head{{QStringLiteral("Group"), QStringLiteral("組別")}};
    for (const GemKind& k : kinds)
        head.append({k.nameEn, k.nameTc});
    head.append({QStringLiteral("Total"), QStringLiteral("總數")});
    Table t("report", QStringLiteral("Table"), QStringLiteral("表格"),
            by == QLatin1String("kind") ? QList<QPair<QString, QString>>{{"Gem kind", "寶石類別"}, {"Total", "總數"}}
                                        : head);
    const QString csvHref = QStringLiteral("/admin/reports.csv?by=%1&from=%2&to=%3").arg(by, from, to);
    t.link(csvHref, "report-csv", QStringLiteral("As CSV"), QStringLiteral("CSV 檔案"));
    if (by == QLatin1String("kind")) {
        Gems sum{};
        for (const auto& r : rows)
            for (int i = 0; i < 5; ++i)
                sum[std::size_t(i)] += r.gems[std::size_t(i)];
        for (int i = 0; i < kinds.size() && i < 5; ++i) {
            t.rows.push_back(Row_()
                                 .cell(kinds[i].nameEn + QLatin1Char(' ') + kinds[i].nameTc)
                                 .cell(QString::number(sum[std::size_t(i)]))
                                 .done());
            bars.append({kinds[i].nameEn, sum[std::size_t(i)]});
        }
    } else {
        for (const auto& r : rows) {
            Row_ x;
            x.cell(r.group.isEmpty() ? QStringLiteral("(none 無)") : r.group);
            for (int i = 0; i < 5; ++i)
                x.cell(QString::number(r.gems[std::size_t(i)]));
            x.cell(QString::number(r.total()));
            t.rows.push_back(x.done());
            bars.append({r.group.isEmpty() ? QStringLiteral("(none)") : r.group, r.total()});
        }
    }
    qint64 top = 1;
    for (const auto& b : bars)
        top = std::max(top, b.second);
    // Each group's name on a line of its own above its bar, on a canvas about a phone's width,
    // so the text stays near its own size at 360 px.
    Data bd = web::list();
    int y = 0;
    for (const auto& [label, value] : bars) {
        Data b;
        const qint64 w = std::max<qint64>(0, value) * 240 / top;
        b.set("label", str(label.left(36)));
        b.set("ly", std::to_string(y + 13));
        b.set("y", std::to_string(y + 18));
        b.set("ty", std::to_string(y + 30));
        b.set("w", std::to_string(w));
        b.set("tx", std::to_string(6 + w));
        b.set("value", std::to_string(value));
        bd.push_back(b);
        y += 38;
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
    if (by != QLatin1String("grade") && by != QLatin1String("staff") && by != QLatin1String("kind"))
        by = QStringLiteral("class");
    csv::Writer w;
    if (by == QLatin1String("kind")) {
        // The page's per-kind table: one line per gem kind with its total.
        Gems sum{};
        for (const auto& r : store::awardReport(c.db, c.school, QStringLiteral("class"), from, to))
            for (std::size_t i = 0; i < 5; ++i)
                sum[i] += r.gems[i];
        const QList<GemKind> kinds = gemKinds(c.db, c.school);
        w.row({"kind", "total"});
        for (int i = 0; i < kinds.size() && i < 5; ++i)
            w.row({kinds[i].nameEn, csv::Cell::number(sum[std::size_t(i)])});
        return sendCsv(c.res, w.bytes(), "awards-report.csv");
    }
    w.row(QList<csv::Cell>{by} << csv::gemColumns(c.db, c.school) << csv::Cell("total"));
    for (const auto& r : store::awardReport(c.db, c.school, by, from, to)) {
        QList<csv::Cell> line{r.group};
        for (qint64 n : r.gems)
            line << csv::Cell::number(n);
        w.row(line << csv::Cell::number(r.total()));
    }
    sendCsv(c.res, w.bytes(), "awards-report.csv");
}

void settingsGet(Ctx& c) {
    settingsPage(c, std::nullopt);
}

void settingsPost(Ctx& c) {
    bool a = false, b = false;
    const qint64 staff = field(c.req, "cap_staff").toLongLong(&a);
    const qint64 kiosk = field(c.req, "cap_kiosk").toLongLong(&b);
    if (!a || !b || staff < 0 || kiosk < 0 || staff > 1000000 || kiosk > 1000000)
        return settingsPage(c, errorMsg(QStringLiteral("Limits are whole numbers from 0. 上限須為由0起的整數。")), 400);
    // One transaction: the answer is then true of all of them.
    store::setSettings(
        c.db, c.who.user.id,
        {{QStringLiteral("daily_cap_staff"), QString::number(staff)},
         {QStringLiteral("daily_cap_kiosk"), QString::number(kiosk)},
         {QStringLiteral("id_codes"),
          field(c.req, "id_codes") == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off")},
         {QStringLiteral("staff_reprint"),
          field(c.req, "staff_reprint") == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off")}});
    settingsPage(c, doneMsg(QStringLiteral("Settings saved"), QStringLiteral("設定已儲存")));
}

void rankingStudentPost(Ctx& c) {
    const QString login = field(c.req, "login").trimmed();
    const bool on = field(c.req, "on_boards") == QLatin1String("on");
    if (store::setOnRankings(c.db, c.school, login, on, c.who.user.id))
        return settingsPage(c, errorMsg(QStringLiteral("There is no student %1. 沒有此學生。").arg(login)), 400);
    settingsPage(c, doneMsg(on ? QStringLiteral("%1 is on the rankings").arg(login)
                               : QStringLiteral("%1 is kept off the rankings").arg(login),
                            on ? QStringLiteral("%1 會在排名中顯示").arg(login)
                               : QStringLiteral("%1 不會在排名中顯示").arg(login)));
}

void rankingsPost(Ctx& c) {
    bool num = false;
    const qint64 rows = field(c.req, "rows").toLongLong(&num);
    const auto names = store::rankingNamesFrom(field(c.req, "names"));
    if (!names || !num || rows < 0 || rows > 1000000)
        return settingsPage(
            c,
            errorMsg(QStringLiteral("Choose how names show, and rows as a whole number from 0. 請選擇姓名顯示方式，"
                                    "行數須為由0起的整數。")),
            400);
    store::setSettings(c.db, c.who.user.id,
                       {{QStringLiteral("rankings_names"), store::rankingNamesText(*names)},
                        {QStringLiteral("rankings_rows"), QString::number(rows)}});
    settingsPage(c, doneMsg(QStringLiteral("Settings saved"), QStringLiteral("設定已儲存")));
}

void yearGet(Ctx& c) {
    // Once the year has ended, a proposed map would move the students it moved once more: the
    // page then proposes nothing and says when the year ended.
    if (store::yearEndedRecently(c.db))
        return yearPage(c, {}, false,
                        web::message(web::Msg::Note,
                                     QStringLiteral("The school year was ended on %1, so no map is proposed: one "
                                                    "written here moves those students again.")
                                         .arg(store::lastYearEnd(c.db)),
                                     QStringLiteral("學年已於 %1 結束，因此不會建議班別；在此填寫將再次移動學生。")
                                         .arg(store::lastYearEnd(c.db)),
                                     QStringLiteral("year-done")));
    yearPage(c,
             adminverbs::movesText(store::proposedYearEnd(c.db, c.school)).replace(QLatin1Char(','), QLatin1Char('\n')),
             false, std::nullopt);
}

void yearPost(Ctx& c) {
    const QString map = field(c.req, "map");
    const bool reset = field(c.req, "reset") == QLatin1String("1");
    const bool makeClasses = field(c.req, "new_classes") == QLatin1String("1");
    const auto moves = adminverbs::parseMoves(map);
    if (!moves)
        return yearPage(c, map, reset,
                        errorMsg(QStringLiteral("Write one class a line, such as 4A=5A. 請每行寫一班，例如 4A=5A。")),
                        {}, 400);
    const store::YearResult dry = store::yearEnd(c.db, c.school, *moves, reset, true, c.who.user.id);
    Page p;
    for (const QString& pr : dry.problems)
        p.line(false, pr);
    if (!dry.problems.isEmpty())
        return yearPage(c, map, reset, errorMsg(QStringLiteral("Nothing changed. 未有更改。")), p, 400);
    const QString count = QString::number(dry.moved + dry.left);
    const QString typed = field(c.req, "confirm").trimmed();
    const bool confirmed = typed == count && (dry.newClasses.isEmpty() || makeClasses);
    if (confirmed) {
        const store::YearResult r = store::yearEnd(c.db, c.school, *moves, reset, false, c.who.user.id, makeClasses);
        for (const QString& pr : r.problems)
            p.line(false, pr);
        for (const QString& l : r.lines)
            p.line(true, l);
        if (!r.problems.isEmpty())
            return yearPage(c, map, reset, errorMsg(QStringLiteral("Nothing changed. 未有更改。")), p, 400);
        return sendPage(
            c.req, c.res, c.who, QStringLiteral("School year"), QStringLiteral("學年"), p,
            doneMsg(QStringLiteral("The school year has ended: %1 moved up, %2 left").arg(r.moved).arg(r.left),
                    QStringLiteral("學年已結束")));
    }
    // The dry run, and the step that asks before anything moves.
    for (const QString& l : dry.lines)
        p.line(true, l);
    for (const QString& u : dry.unmoved)
        p.line(false,
               QStringLiteral("%1 is not in the map: its students stay in %1 %1 不在列表中，學生留在原班").arg(u));
    for (const QString& n : dry.newClasses)
        p.line(false, QStringLiteral("%1 is not a class of the school 本校沒有 %1 班").arg(n));
    Form f("year-confirm", "/admin/year", true, QStringLiteral("Confirm the year end"), QStringLiteral("確認結束學年"),
           QStringLiteral("End the school year"), QStringLiteral("結束學年"));
    f.note(QStringLiteral("This moves or archives %1 students at once. Type the number to go on. "
                          "此操作會一次移動或封存 %1 位學生。請輸入此數字以繼續。")
               .arg(count))
        .hidden("map", adminverbs::movesText(*moves))
        .hidden("reset", reset ? QStringLiteral("1") : QString())
        .text("confirm", QStringLiteral("Number of students"), QStringLiteral("學生人數"), {}, "number", true);
    if (!dry.newClasses.isEmpty())
        f.check("new_classes", QStringLiteral("Make the new classes %1").arg(dry.newClasses.join(QStringLiteral(", "))),
                QStringLiteral("新增班別 %1").arg(dry.newClasses.join(QStringLiteral(", "))));
    p.forms.push_back(f.done());
    yearPage(c, map, reset,
             typed.isEmpty()
                 ? web::message(web::Msg::Note, QStringLiteral("Dry run: nothing changed yet"),
                                QStringLiteral("試行：尚未更改"), QStringLiteral("done"))
                 : errorMsg(QStringLiteral("Not confirmed: type %1 (and tick the new classes, if any). "
                                           "Nothing changed. 未確認：請輸入 %1（如有新班別請剔選）。未有更改。")
                                .arg(count)),
             p, typed.isEmpty() ? 200 : 400);
}
} // namespace console

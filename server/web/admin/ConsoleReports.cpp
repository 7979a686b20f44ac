// Reports of gems awarded, the audit trail, the daily limits and the end of the school year.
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
            .done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Limits and settings"), QStringLiteral("上限及設定"), p, msg, status);
}

void yearPage(Ctx& c, const QString& mapping, std::optional<Data> msg, Page p = {}, int status = 200) {
    p.forms.push_back(Form("year", "/admin/year", true, QStringLiteral("End the school year"),
                           QStringLiteral("結束學年"), QStringLiteral("Go on"), QStringLiteral("繼續"))
                          .note(QStringLiteral(
                              "One class a line: the class, \"=\", the class its students move to; nothing after \"=\" "
                              "for leavers, whose accounts are disabled and history kept. Try a dry run first. "
                              "每行一班：班別=新班別；離校學生留空，帳戶會停用，紀錄保留。請先試行。"))
                          .area("map", QStringLiteral("Classes"), QStringLiteral("班別"), mapping)
                          .check("reset", QStringLiteral("Set every balance back to 0"), QStringLiteral("所有寶石歸零"))
                          .check("dry_run", QStringLiteral("Dry run: only show what would change"),
                                 QStringLiteral("試行：只顯示將會更改的內容"), true)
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
    if (by != QLatin1String("grade") && by != QLatin1String("staff") && by != QLatin1String("kind"))
        by = QStringLiteral("class");
    if (by == QLatin1String("kind")) {
        // The page's per-kind table: one line per gem kind with its total.
        Gems sum{};
        for (const auto& r : store::awardReport(c.db, c.school, QStringLiteral("class"), from, to))
            for (std::size_t i = 0; i < 5; ++i)
                sum[i] += r.gems[i];
        const QList<GemKind> kinds = gemKinds(c.db, c.school);
        QString s = QStringLiteral("kind,total\n");
        for (int i = 0; i < kinds.size() && i < 5; ++i) {
            QString k = kinds[i].nameEn;
            k.replace(QLatin1Char('"'), QLatin1String("\"\""));
            s +=
                QLatin1Char('"') + k + QStringLiteral("\",") + QString::number(sum[std::size_t(i)]) + QLatin1Char('\n');
        }
        return sendCsv(c.res, s.toUtf8(), "awards-report.csv");
    }
    QString s = by + QStringLiteral(",g0,g1,g2,g3,g4,total\n");
    for (const auto& r : store::awardReport(c.db, c.school, by, from, to)) {
        QString g = r.group;
        g.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s += QLatin1Char('"') + g + QLatin1Char('"');
        for (qint64 n : r.gems)
            s += QLatin1Char(',') + QString::number(n);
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
    for (const auto& r : rows)
        t.rows.push_back(Row_().cell(r.at).cell(actor(r.actor)).cell(r.action).cell(r.detail).done());
    if (rows.size() == 200)
        t.link(QStringLiteral("/admin/audit?before=%1").arg(rows.last().id), "older", QStringLiteral("Older"),
               QStringLiteral("較早"));
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Audit trail"), QStringLiteral("審計紀錄"), p);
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
    // One transaction: the answer is then true of all three.
    store::setSettings(
        c.db, c.who.user.id,
        {{QStringLiteral("daily_cap_staff"), QString::number(staff)},
         {QStringLiteral("daily_cap_kiosk"), QString::number(kiosk)},
         {QStringLiteral("id_codes"),
          field(c.req, "id_codes") == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off")}});
    settingsPage(c, doneMsg(QStringLiteral("Settings saved"), QStringLiteral("設定已儲存")));
}

void yearGet(Ctx& c) {
    yearPage(c,
             adminverbs::movesText(store::proposedYearEnd(c.db, c.school)).replace(QLatin1Char(','), QLatin1Char('\n')),
             std::nullopt);
}

void yearPost(Ctx& c) {
    const QString map = field(c.req, "map");
    const bool dry = field(c.req, "dry_run") == QLatin1String("1");
    const auto moves = adminverbs::parseMoves(map);
    if (!moves)
        return yearPage(c, map,
                        errorMsg(QStringLiteral("Write one class a line, such as 4A=5A. 請每行寫一班，例如 4A=5A。")),
                        {}, 400);
    const store::YearResult r =
        store::yearEnd(c.db, c.school, *moves, field(c.req, "reset") == QLatin1String("1"), dry, c.who.user.id);
    Page p;
    for (const QString& pr : r.problems)
        p.line(false, pr);
    for (const QString& l : r.lines)
        p.line(true, l);
    if (!r.problems.isEmpty()) return yearPage(c, map, errorMsg(QStringLiteral("Nothing changed. 未有更改。")), p, 400);
    yearPage(c, map,
             dry ? web::message(web::Msg::Note, QStringLiteral("Dry run: nothing changed"),
                                QStringLiteral("試行：未有更改"), QStringLiteral("done"))
                 : doneMsg(QStringLiteral("The school year has ended: %1 moved up, %2 left").arg(r.moved).arg(r.left),
                           QStringLiteral("學年已結束")),
             p);
}
} // namespace console

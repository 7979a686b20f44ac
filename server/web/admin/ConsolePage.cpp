// The pieces every console page shares.
#include "web/admin/ConsolePage.h"

#include "store/StoreAdmin.h"
#include "store/StoreAdminOffice.h"
#include "web/Page.h"
#include "web/WebCommon.h"
#include "web/admin/CardSheet.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include <httplib.h>

namespace console {
// A form field, from a plain or a multipart body.
QString field(const httplib::Request& req, const char* name) {
    if (req.has_param(name)) return QString::fromStdString(req.get_param_value(name));
    if (req.has_file(name)) return QString::fromStdString(req.get_file_value(name).content);
    return {};
}

std::optional<QString> changedField(const httplib::Request& req, const char* name) {
    if (!req.has_param(name) && !req.has_file(name)) return std::nullopt;
    const QString value = field(req, name);
    const std::string was = std::string("was_") + name;
    if ((req.has_param(was) || req.has_file(was)) && field(req, was.c_str()) == value) return std::nullopt;
    return value;
}

void sendConfirm(Ctx& c, const char* action, const char* verb, qint64 id, const QString& headingEn,
                 const QString& headingTc, const QString& questionEn, const QString& questionTc,
                 const QString& buttonEn, const QString& buttonTc) {
    Page p;
    p.forms.push_back(Form("confirm", action, true, headingEn, headingTc, buttonEn, buttonTc)
                          .note(questionEn + QLatin1Char(' ') + questionTc)
                          .hidden("id", QString::number(id))
                          .hidden("do", QLatin1String(verb))
                          .hidden("confirm", QStringLiteral("1"))
                          .done());
    sendPage(c.req, c.res, c.who, headingEn, headingTc, p);
}

QByteArray upload(const httplib::Request& req, const char* name) {
    return req.has_file(name) ? QByteArray::fromStdString(req.get_file_value(name).content) : QByteArray();
}

bool isDate(const QString& d) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return d.isEmpty() || re.match(d).hasMatch();
}

QString whoText(const Who& w) {
    return w.user.nameEn + QStringLiteral(" (") + w.user.userName + QLatin1Char(')') +
           (w.administrator ? QStringLiteral(" · Administrator 管理員") : QString());
}

void sendPage(const httplib::Request& req, httplib::Response& res, const Who& w, const QString& en, const QString& tc,
              Page& p, std::optional<Data> message, int status) {
    Data d;
    d.set("who", str(whoText(w)));
    d.set("hidden_fields", web::hiddenFields(req, {}, w.user.id));
    d.set("forms", p.forms);
    d.set("tables", p.tables);
    if (!p.items.is_empty_list()) {
        Data l;
        l.set("items", p.items);
        d.set("lines", l);
    }
    if (p.hasChart) d.set("chart", p.chart);
    if (message) d.set("message", *message);
    web::send(res, status, web::renderPage(en, tc, QStringLiteral("console_page"), d));
}

void sendCsv(httplib::Response& res, const QByteArray& csv, const char* name) {
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Disposition", std::string("attachment; filename=\"") + name + "\"");
    res.set_content(csv.constData(), std::size_t(csv.size()), "text/csv; charset=utf-8");
}

Data errorMsg(const QString& text) {
    const auto [en, tc] = web::splitBilingual(text);
    return web::message(web::Msg::Error, en, tc);
}

Data errorMsg(const texts::Text& text) {
    return web::message(web::Msg::Error, text.en, text.tc);
}

Data doneMsg(const QString& en, const QString& tc) {
    return web::message(web::Msg::Done, en, tc, QStringLiteral("done"));
}

Data qrRunsData(const QString& text, int* side) {
    const cards::Qr q = cards::qrRuns(text);
    Data runs = web::list();
    for (const auto& r : q.runs) {
        Data d;
        d.set("x", std::to_string(r[0]));
        d.set("y", std::to_string(r[1]));
        d.set("w", std::to_string(r[2]));
        runs.push_back(d);
    }
    *side = q.side;
    return runs;
}

Data doneMsg(const texts::Text& text) {
    return doneMsg(text.en, text.tc);
}

QString href(const char* path, const QList<QPair<QString, QString>>& items) {
    QUrlQuery q;
    for (const auto& [k, v] : items)
        if (!v.isEmpty() && v != QLatin1String("0")) q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    const QString s = q.toString(QUrl::FullyEncoded);
    return QLatin1String(path) + (s.isEmpty() ? QString() : QLatin1Char('?') + s);
}

void pageLinks(Table& t, const QString& first, const QString& next, bool paged, bool more, const char* firstEn,
               const char* firstTc, const char* nextEn, const char* nextTc) {
    if (paged) t.link(first, "first-page", QString::fromUtf8(firstEn), QString::fromUtf8(firstTc));
    if (more) t.link(next, "next-page", QString::fromUtf8(nextEn), QString::fromUtf8(nextTc));
}

QList<QPair<QString, QString>> classOptions(Db& db, const QString& school, bool withAll) {
    QList<QPair<QString, QString>> out;
    if (withAll) out.append({QString(), QStringLiteral("All classes 所有班別")});
    for (const QString& name : store::classNamesInUse(db, school))
        out.append({name, name});
    std::sort(out.begin() + (withAll ? 1 : 0), out.end());
    return out;
}

QString gemsLine(const QList<GemKind>& kinds, const Gems& g) {
    return web::gemsText(kinds, g, true);
}
} // namespace console

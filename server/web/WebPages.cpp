#include "web/Web.h"

#include "store/Db.h"
#include "DeploymentSettings.h"
#include "web/Html.h"
#include "http/Log.h"
#include "web/Png.h"
#include "web/WebCommon.h"

#include <httplib.h>

QString web::param(const httplib::Request& req, const char* name) {
    return QString::fromStdString(req.get_param_value(name));
}

QStringList web::params(const httplib::Request& req, const char* name) {
    QStringList out;
    for (std::size_t i = 0; i < req.get_param_value_count(name); ++i)
        out.append(QString::fromStdString(req.get_param_value(name, i)));
    return out;
}

void web::send(httplib::Response& res, int status, const QString& html) {
    const QByteArray b = html.toUtf8();
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    res.set_content(b.constData(), std::size_t(b.size()), "text/html; charset=utf-8");
}

std::optional<User> web::staffOf(Db& db, const QString& school, const QString& uid) {
    auto u = findUser(db, school, uid);
    if (!u || u->isStudent()) return std::nullopt;
    return u;
}

QList<User> web::students(Db& db, const QString& school) {
    QList<User> out;
    for (const Row& r : db.select("SELECT id FROM users WHERE school_id = ?1 AND identity > 2 "
                                  "ORDER BY class_code, LENGTH(class_num), class_num", // numbers as text, in number order
                                  {school}))
        if (auto u = findUser(db, school, r[0].toString())) out.append(*u);
    return out;
}

QString web::studentPicker(const QList<User>& list, bool single) {
    QString out;
    if (single) {
        out += QStringLiteral("<label>Student <select name=\"student\" id=\"student\">");
        for (const User& u : list)
            out += QStringLiteral("<option value=\"%1\">%2 (%3) %4 %5</option>")
                       .arg(html::esc(u.id), html::esc(u.className), html::esc(u.classNum), html::esc(u.nameEn),
                            html::esc(u.nameTc));
        return out + QStringLiteral("</select></label>");
    }
    QString cls;
    for (const User& u : list) {
        if (u.className != cls) {
            if (!cls.isEmpty()) out += QStringLiteral("</fieldset>");
            cls = u.className;
            out += QStringLiteral("<fieldset><legend>%1</legend>").arg(html::esc(cls));
        }
        out += QStringLiteral("<label><input type=\"checkbox\" name=\"student\" value=\"%1\" id=\"s%1\"> %2 %3 %4</label>")
                   .arg(html::esc(u.id), html::esc(u.classNum), html::esc(u.nameEn), html::esc(u.nameTc));
    }
    return cls.isEmpty() ? out : out + QStringLiteral("</fieldset>");
}

QString web::gemInputs(const QList<GemKind>& kinds, const Gems& lo, const Gems& hi, const Gems& start) {
    QString out = QStringLiteral("<div class=\"gems\">");
    for (int i = 0; i < kinds.size() && i < 5; ++i) {
        const auto k = std::size_t(i);
        out += QStringLiteral("<label>%1 %2 <input type=\"number\" name=\"g%3\" id=\"g%3\" min=\"%4\" max=\"%5\" value=\"%6\"></label>")
                   .arg(html::esc(kinds[i].nameEn), html::esc(kinds[i].nameTc))
                   .arg(i)
                   .arg(lo[k])
                   .arg(hi[k])
                   .arg(start[k]);
    }
    return out + QStringLiteral("</div>");
}

std::optional<Gems> web::readGems(const httplib::Request& req, const Gems& lo, const Gems& hi) {
    Gems g{};
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "g" + QByteArray::number(i);
        const QString v = param(req, name.constData()).trimmed();
        bool ok = true;
        const qint64 n = v.isEmpty() ? 0 : v.toLongLong(&ok);
        const auto k = std::size_t(i);
        if (!ok || n < lo[k] || n > hi[k]) return std::nullopt;
        g[k] = n;
    }
    return g;
}

QString web::gemsText(const QList<GemKind>& kinds, const Gems& g, bool signedCounts) {
    QStringList parts;
    for (int i = 0; i < kinds.size() && i < 5; ++i) {
        const qint64 n = g[std::size_t(i)];
        if (signedCounts && n == 0) continue;
        parts.append(QStringLiteral("%1 %2%3").arg(kinds[i].nameEn, signedCounts && n > 0 ? QStringLiteral("+") : QString()).arg(n));
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString web::balanceLine(Db& db, const QString& school, const QString& studentId, const QList<GemKind>& kinds) {
    const auto u = findUser(db, school, studentId);
    if (!u) return {};
    return QStringLiteral("%1 (%2 %3): %4").arg(u->nameEn, u->className, u->classNum, gemsText(kinds, u->gems, false));
}

namespace {
void planPage(Db& db, const QString& school, const httplib::Request& req, httplib::Response& res) {
    const QString id = web::param(req, "id");
    const Row s = db.one("SELECT name_en, name_tc FROM schools WHERE id = ?1 AND id = ?2", {id, school});
    if (s.isEmpty()) return web::send(res, 404, html::errorPage(QStringLiteral("Unknown school: ") + id));
    QString rows;
    for (const Row& r : db.select("SELECT date, title_en, title_tc, detail FROM school_plan WHERE school_id = ?1 ORDER BY date",
                                  {school}))
        rows += QStringLiteral("<tr><td>%1</td><td>%2<br>%3</td><td>%4</td></tr>")
                    .arg(html::esc(r[0].toString()), html::esc(r[1].toString()), html::esc(r[2].toString()),
                         html::esc(r[3].toString()));
    const QString body = QStringLiteral("<section><h2>%1 %2</h2><table id=\"plan\"><tr><th>Date</th><th>Event</th><th>Details</th></tr>%3</table></section>")
                             .arg(html::esc(s[0].toString()), html::esc(s[1].toString()), rows);
    web::send(res, 200, html::page(QStringLiteral("School plan 學校計劃"), body));
}
} // namespace

void serveWeb(httplib::Server& s, web::Pages& pages, Db& db, const DeploymentSettings& settings) {
    s.Get(R"(/images/products/[A-Za-z0-9_-]+\.png)", [&db, school = settings.school_id](const httplib::Request& req,
                                                                                      httplib::Response& res) {
        const QString path = QString::fromStdString(req.path).mid(1);
        if (db.one("SELECT 1 FROM products WHERE path = ?1 AND school_id = ?2", {path, school}).isEmpty()) {
            res.status = 404;
            return;
        }
        const QByteArray png = productPicture(path);
        res.set_content(png.constData(), std::size_t(png.size()), "image/png");
    });
    pages.Get("/Plan/index.php", [&db, school = settings.school_id](const httplib::Request& req, httplib::Response& res) {
        planPage(db, school, req, res);
        serverlog::line(QStringLiteral("https /Plan/index.php %1").arg(res.status));
    });
    web::serveMissionPages(pages, db, settings.school_id);
    web::serveRewardPage(pages, db, settings.school_id, settings.app_code);
}

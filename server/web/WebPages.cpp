#include "web/Web.h"

#include "DeploymentSettings.h"
#include "http/Log.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreSchool.h"
#include "web/Html.h"
#include "web/Page.h"
#include "web/Png.h"
#include "web/PrivacyNotice.h"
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
    // Only the server's own stylesheet and scripts; nothing inline.
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(b.constData(), std::size_t(b.size()), "text/html; charset=utf-8");
}

std::optional<User> web::staffOf(Db& db, const QString& school, const QString& uid) {
    auto u = findUser(db, school, uid);
    if (!u || u->isStudent()) return std::nullopt;
    return u;
}

QList<User> web::students(Db& db, const QString& school) {
    QList<User> out;
    for (const QString& id : store::studentIdsInClassOrder(db, school))
        if (auto u = findUser(db, school, id)) out.append(*u);
    return out;
}

web::Data web::studentClasses(const QList<User>& list) {
    Data classes = web::list();
    Data current;
    Data rows = web::list();
    QString cls;
    bool any = false;
    for (const User& u : list) {
        if (!any || u.className != cls) {
            if (any) {
                current.set("class_students", rows);
                classes.push_back(current);
            }
            current = Data();
            rows = web::list();
            cls = u.className;
            current.set("class_name", str(cls));
            any = true;
        }
        Data r;
        r.set("id", str(u.id));
        r.set("num", str(u.classNum));
        r.set("name_en", str(u.nameEn));
        r.set("name_tc", str(u.nameTc));
        rows.push_back(r);
    }
    if (any) {
        current.set("class_students", rows);
        classes.push_back(current);
    }
    return classes;
}

web::Data web::studentOptions(const QList<User>& list) {
    Data out = web::list();
    for (const User& u : list) {
        Data r;
        r.set("id", str(u.id));
        r.set("class_name", str(u.className));
        r.set("num", str(u.classNum));
        r.set("name_en", str(u.nameEn));
        r.set("name_tc", str(u.nameTc));
        out.push_back(r);
    }
    return out;
}

web::Data web::gemInputs(const QList<GemKind>& kinds, const Gems& lo, const Gems& hi, const Gems& start) {
    Data out = web::list();
    for (int i = 0; i < kinds.size() && i < 5; ++i) {
        const auto k = std::size_t(i);
        Data g;
        g.set("index", std::to_string(i));
        g.set("name_en", str(kinds[i].nameEn));
        g.set("name_tc", str(kinds[i].nameTc));
        g.set("min", std::to_string(lo[k]));
        g.set("max", std::to_string(hi[k]));
        g.set("value", std::to_string(start[k]));
        out.push_back(g);
    }
    return out;
}

web::Data web::hiddenFields(const httplib::Request& req, std::initializer_list<const char*> names,
                            const QString& userId) {
    Data out = web::list();
    auto add = [&out](const std::string& name, const QString& value) {
        Data f;
        f.set("name", name);
        f.set("value", str(value));
        out.push_back(f);
    };
    add("csrf", formTokenValue(req, userId));
    for (const char* n : names)
        add(n, param(req, n));
    return out;
}

web::Data web::gemChips(const QList<GemKind>& kinds, const Gems& g, bool signedCounts) {
    Data out = web::list();
    for (int i = 0; i < kinds.size() && i < 5; ++i) {
        const qint64 n = g[std::size_t(i)];
        if (signedCounts && n == 0) continue;
        Data c;
        c.set("index", std::to_string(i));
        c.set("text", str(QStringLiteral("%1 %2%3")
                              .arg(kinds[i].nameEn, signedCounts && n > 0 ? QStringLiteral("+") : QString())
                              .arg(n)));
        out.push_back(c);
    }
    return out;
}

web::Data web::resultLine(bool ok, const QString& text) {
    Data l;
    l.set("ok", ok);
    l.set("text", str(text));
    return l;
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
        parts.append(QStringLiteral("%1 %2%3")
                         .arg(kinds[i].nameEn, signedCounts && n > 0 ? QStringLiteral("+") : QString())
                         .arg(n));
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
    const auto s = store::schoolNames(db, id, school);
    if (!s)
        return web::send(res, 404,
                         web::messagePage(QStringLiteral("School plan"), QStringLiteral("學校計劃"), web::Msg::Error,
                                          QStringLiteral("Unknown school: ") + id, QStringLiteral("沒有這所學校")));
    web::Data events = web::list();
    for (const store::PlanEvent& r : store::schoolPlan(db, school)) {
        web::Data e;
        e.set("date", web::str(r.date));
        e.set("event_en", web::str(r.titleEn));
        e.set("event_tc", web::str(r.titleTc));
        e.set("detail", web::str(r.detail));
        events.push_back(e);
    }
    web::Data d;
    d.set("school_en", web::str(s->nameEn));
    d.set("school_tc", web::str(s->nameTc));
    d.set("has_events", !events.is_empty_list());
    d.set("events", events);
    web::send(res, 200,
              web::renderPage(QStringLiteral("School plan"), QStringLiteral("學校計劃"), QStringLiteral("plan"), d));
}
} // namespace

void serveWeb(httplib::Server& s, web::Pages& pages, Db& db, const DeploymentSettings& settings) {
    s.Get(R"(/images/products/[A-Za-z0-9_-]+\.png)",
          [&db, school = settings.school_id](const httplib::Request& req, httplib::Response& res) {
              const QString path = QString::fromStdString(req.path).mid(1);
              if (!store::isProductPicture(db, path, school)) {
                  res.status = 404;
                  return;
              }
              // A picture the school uploaded, else the drawn one.
              const auto uploaded = store::picture(db, school, path);
              const QByteArray png = uploaded ? *uploaded : productPicture(path);
              res.set_content(png.constData(), std::size_t(png.size()), "image/png");
          });
    web::serveStatic(s);
    web::servePrivacyNotice(s, db);
    pages.Get("/Plan/index.php",
              [&db, school = settings.school_id](const httplib::Request& req, httplib::Response& res) {
                  planPage(db, school, req, res);
                  serverlog::line(QStringLiteral("https /Plan/index.php %1").arg(res.status));
              });
    web::serveMissionPages(pages, db, settings.school_id);
    web::serveRewardPage(pages, db, settings.school_id, settings.app_code);
}

#include "web/Page.h"

#include "http/Log.h"
#include "http/Routes.h"
#include "store/Db.h"
#include "web/WebCommon.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <httplib.h>

namespace {
QByteArray resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing web resource %s", qPrintable(path));
    return f.readAll();
}

struct Templates {
    QHash<QString, std::string> pages;
    QHash<QString, std::string> partials;
    Templates() {
        for (QDirIterator it(QStringLiteral(":/web/templates"), QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".mustache"))) continue;
            const QString name = it.fileInfo().completeBaseName();
            std::string text = resource(path).toStdString();
            if (path.contains(QLatin1String("/partials/")))
                partials.insert(name, std::move(text));
            else
                pages.insert(name, std::move(text));
        }
    }
};
const Templates& templates() {
    static const Templates t;
    return t;
}

struct Stylesheet {
    QByteArray body;
    QString path;
    Stylesheet() : body(resource(QStringLiteral(":/web/static/app.css"))) {
        const QByteArray h = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(12);
        path = QStringLiteral("/static/app.%1.css").arg(QLatin1String(h));
    }
};
const Stylesheet& stylesheet() {
    static const Stylesheet s;
    return s;
}

} // namespace

web::Data web::message(Msg kind, const QString& en, const QString& tc, const QString& id) {
    Data m;
    m.set("kind", kind == Msg::Error ? "error" : kind == Msg::Done ? "done" : "note");
    m.set("alert", kind == Msg::Error);
    m.set("text", str(en));
    m.set("has_tc", !tc.isEmpty());
    m.set("text_tc", str(tc));
    m.set("id", str(id));
    return m;
}

std::pair<QString, QString> web::splitBilingual(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].script() == QChar::Script_Han) return {text.left(i).trimmed(), text.mid(i).trimmed()};
    // The sign-in refusals the guard words in English only.
    static const QRegularExpression wait(
        QStringLiteral("^Too many failed logins\\. Please try again in (\\d+) minutes?\\.$"));
    if (text == QLatin1String("Incorrect account or password")) return {text, QStringLiteral("帳戶或密碼不正確")};
    if (const auto m = wait.match(text); m.hasMatch())
        return {text, QStringLiteral("登入失敗次數太多，請於 %1 分鐘後再試。").arg(m.captured(1))};
    return {text, {}};
}

QString web::renderPage(const QString& titleEn, const QString& titleTc, const QString& templateName, Data data) {
    const Templates& t = templates();
    const auto page = t.pages.constFind(templateName);
    const auto layout = t.pages.constFind(QStringLiteral("layout"));
    if (page == t.pages.cend() || layout == t.pages.cend()) qFatal("no page template %s", qPrintable(templateName));
    data.set("title_en", str(titleEn));
    data.set("title_tc", str(titleTc));
    data.set("css", str(stylesheet().path));
    if (const QString token = signOutFormToken(); !token.isEmpty()) {
        Data signOut;
        signOut.set("csrf", str(token));
        data.set("signout", signOut);
    }
    const std::string body = *page;
    data.set("content", kainjow::mustache::partial([body] { return body; }));
    for (auto it = t.partials.cbegin(); it != t.partials.cend(); ++it) {
        // Partials share the data's names: a value of the same name would hide one.
        if (data.get(str(it.key()))) qFatal("page data %s hides the partial of that name", qPrintable(it.key()));
        data.set(str(it.key()), kainjow::mustache::partial([text = it.value()] { return text; }));
    }
    kainjow::mustache::mustache m(*layout);
    const std::string out = m.render(data);
    if (!m.is_valid()) qFatal("template %s: %s", qPrintable(templateName), m.error_message().c_str());
    return QString::fromStdString(out);
}

QString web::messagePage(const QString& titleEn, const QString& titleTc, Msg kind, const QString& en,
                         const QString& tc) {
    Data d;
    d.set("message", message(kind, en, tc));
    return renderPage(titleEn, titleTc, QStringLiteral("message"), d);
}

QString web::stylesheetPath() {
    return stylesheet().path;
}

void web::serveStatic(httplib::Server& s) {
    s.Get(routes::literal(stylesheet().path.toStdString()), [](const httplib::Request&, httplib::Response& res) {
        const QByteArray& b = stylesheet().body;
        res.set_header("Cache-Control", "public, max-age=31536000, immutable");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(b.constData(), std::size_t(b.size()), "text/css; charset=utf-8");
    });
}

void web::answerFailure(const httplib::Request& req, httplib::Response& res, const QString& user,
                        const std::exception& e, bool stored) {
    serverlog::line(QStringLiteral("https %1 user=%2 error: %3%4")
                        .arg(QString::fromStdString(req.path), user, QString::fromUtf8(e.what()),
                             stored ? QStringLiteral(" stored=yes") : QString()));
    const auto* db = dynamic_cast<const DbError*>(&e);
    const bool down = db && db->unavailable();
    if (down) res.set_header("Retry-After", "5");
    if (stored)
        return send(res, 200,
                    messagePage(QStringLiteral("Saved"), QStringLiteral("已儲存"), Msg::Note,
                                QStringLiteral("The change was saved, but this page could not be shown. "
                                               "Open it again to see the change."),
                                QStringLiteral("更改已儲存，但未能顯示此頁。請重新開啟此頁查看。")));
    send(res, down ? 503 : 500,
         messagePage(QStringLiteral("Error"), QStringLiteral("錯誤"), Msg::Error,
                     down ? QStringLiteral("The store is not available; nothing was changed. Please try again shortly.")
                          : QStringLiteral("Something went wrong; nothing was changed."),
                     down ? QStringLiteral("資料庫暫時無法使用，未有更改。請稍後再試。")
                          : QStringLiteral("發生錯誤，未有更改。")));
}

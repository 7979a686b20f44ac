#include "admin/Recap.h"

#include "admin/Verbs.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/StoreFamily.h"
#include "store/StoreSchool.h"
#include "store/Users.h"
#include "web/Html.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>

#include <cstdio>
#include <cstring>

namespace recap {
namespace fam = store::family;

namespace {
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The guardian's language, or the other one.
struct Words {
    bool tc = false;
    QString t(const char* en, const char* zh) const { return tc ? QString::fromUtf8(zh) : QString::fromUtf8(en); }
};

QString state(const Words& w, const QString& s) {
    if (s == QLatin1String("handed")) return w.t("handed over", "已領取");
    if (s == QLatin1String("cancelled")) return w.t("cancelled", "已取消");
    return w.t("waiting to be handed over", "等待領取");
}

// A header value in UTF-8, as RFC 2047 words when it is not plain ASCII.
QByteArray headerText(const QString& s) {
    const QByteArray u = s.toUtf8();
    bool ascii = true;
    for (char c : u)
        if (uchar(c) > 126 || uchar(c) < 32) ascii = false;
    if (ascii) return u;
    return "=?UTF-8?B?" + u.toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray& body) {
    const QByteArray b = body.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// An address fit for a header: no line breaks, nothing that would start another header.
bool plainAddress(const QString& a) {
    return !a.isEmpty() && a.size() <= 254 && !a.contains(QLatin1Char('\r')) && !a.contains(QLatin1Char('\n')) &&
           !a.contains(QLatin1Char('<')) && !a.contains(QLatin1Char('>')) && !a.contains(QLatin1Char(','));
}

struct Built {
    QByteArray message;
    int children = 0;
};

Built build(Db& db, const QString& school, const fam::Guardian& g, const Options& o, const QList<GemKind>& kinds) {
    const Words w{g.language == QLatin1String("Ch_Zh")};
    const fam::Switches sw = fam::switches(db);
    QString since = QDateTime::fromSecsSinceEpoch(o.now - 7 * 86400).toString(QLatin1String(kTimeFormat));
    if (!sw.since.isEmpty() && sw.since + QStringLiteral(" 00:00:00") > since)
        since = sw.since + QStringLiteral(" 00:00:00");
    // Up to and with the second it runs in.
    const QString until = QDateTime::fromSecsSinceEpoch(o.now + 1).toString(QLatin1String(kTimeFormat));
    const auto names = store::schoolNames(db, school, school);
    const QString schoolName = names ? (w.tc ? names->nameTc : names->nameEn) : QString();
    QUrl unsub(o.base);
    unsub.setPath(QStringLiteral("/family/unsubscribe"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("g"), QString::number(g.id));
    q.addQueryItem(QStringLiteral("sig"), fam::unsubscribeSignature(db, g.id));
    unsub.setQuery(q);
    const QString unsubLink = unsub.toString(QUrl::FullyEncoded);

    QString text, html;
    const QString title = w.t("Your children's gems this week", "子女本週的寶石");
    text += schoolName + QStringLiteral("\n") + title + QStringLiteral("\n\n");
    html += QStringLiteral(
                "<!doctype html><html lang=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title></head>"
                "<body style=\"font-family:sans-serif;color:#1E2A32\"><p>%3</p><h1 style=\"font-size:1.3em\">%2</h1>")
                .arg(w.tc ? QStringLiteral("zh-Hant") : QStringLiteral("en"), html::esc(title), html::esc(schoolName));
    Built b;
    for (const fam::Child& c : fam::children(db, school, g.id)) {
        ++b.children;
        const QString name = w.tc && !c.nameTc.isEmpty() ? c.nameTc : c.nameEn;
        const QList<fam::ChildRecord> records = fam::childRecords(db, c.id, since, until, sw.staffNames, 500);
        Gems week{};
        for (const fam::ChildRecord& r : records)
            for (std::size_t i = 0; i < 5; ++i)
                week[i] += r.gems[i];
        text += QStringLiteral("%1 (%2)\n").arg(name, c.className);
        html += QStringLiteral("<h2 style=\"font-size:1.1em\">%1 (%2)</h2><p>%3</p><ul>")
                    .arg(html::esc(name), html::esc(c.className), html::esc(w.t("Gems this week:", "本週寶石：")));
        text += w.t("Gems this week:", "本週寶石：") + QLatin1Char('\n');
        for (int i = 0; i < kinds.size() && i < 5; ++i) {
            const QString kind = w.tc ? kinds[i].nameTc : kinds[i].nameEn;
            const QString line = QStringLiteral("%1: %2").arg(kind).arg(week[std::size_t(i)]);
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
            html += QStringLiteral("<li class=\"gems-%1\">%2</li>").arg(i).arg(html::esc(line));
        }
        html += QStringLiteral("</ul>");
        if (!records.isEmpty()) {
            text += w.t("Awards:", "獎項：") + QLatin1Char('\n');
            html += QStringLiteral("<p>%1</p><ul>").arg(html::esc(w.t("Awards:", "獎項：")));
            for (const fam::ChildRecord& r : records) {
                QStringList gems;
                for (int i = 0; i < kinds.size() && i < 5; ++i)
                    if (const qint64 n = r.gems[std::size_t(i)])
                        gems << QStringLiteral("%1 %2%3")
                                    .arg(w.tc ? kinds[i].nameTc : kinds[i].nameEn,
                                         n > 0 ? QStringLiteral("+") : QString())
                                    .arg(n);
                QString line = r.at.left(10) + QStringLiteral(" ") + r.title;
                if (!r.reason.isEmpty() && r.reason != r.title) line += QStringLiteral(": ") + r.reason;
                if (!gems.isEmpty()) line += QStringLiteral(" (") + gems.join(QStringLiteral(", ")) + QLatin1Char(')');
                if (!r.giverEn.isEmpty()) line += QStringLiteral(" · ") + (w.tc ? r.giverTc : r.giverEn);
                text += QStringLiteral("  ") + line + QLatin1Char('\n');
                html += QStringLiteral("<li>%1</li>").arg(html::esc(line));
            }
            html += QStringLiteral("</ul>");
        }
        const QList<fam::ChildOrder> orders = fam::childOrders(db, c.id, since, until, 200);
        if (!orders.isEmpty()) {
            text += w.t("Shop:", "商店換領：") + QLatin1Char('\n');
            html += QStringLiteral("<p>%1</p><ul>").arg(html::esc(w.t("Shop:", "商店換領：")));
            for (const fam::ChildOrder& r : orders) {
                const QString line = QStringLiteral("%1 %2: %3").arg(r.at.left(10), r.product, state(w, r.state));
                text += QStringLiteral("  ") + line + QLatin1Char('\n');
                html += QStringLiteral("<li>%1</li>").arg(html::esc(line));
            }
            html += QStringLiteral("</ul>");
        }
        text += QLatin1Char('\n');
    }
    const QString stop = w.t("No more weekly e-mails:", "停止接收每週電郵：");
    text += stop + QLatin1Char(' ') + unsubLink + QLatin1Char('\n');
    html += QStringLiteral("<p style=\"color:#56646E\">%1 <a href=\"%2\">%2</a></p></body></html>")
                .arg(html::esc(stop), html::esc(unsubLink));

    const QByteArray boundary = "sg-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray m;
    m += "From: " + o.mail.from.toUtf8() + "\r\n";
    m += "To: " + g.email.toUtf8() + "\r\n";
    m += "Subject: " + headerText(schoolName.isEmpty() ? title : schoolName + QStringLiteral(": ") + title) + "\r\n";
    m += "Date: " + QDateTime::fromSecsSinceEpoch(o.now).toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <recap-" + QByteArray::number(g.id) + "-" + weekOf(o.now).toLatin1() + "-" + boundary + "@" +
         QUrl(o.base).host().toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "List-Unsubscribe: <" + unsubLink.toLatin1() + ">\r\n";
    m += "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
    m += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         base64Lines(text.toUtf8());
    m += "--" + boundary + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         base64Lines(html.toUtf8());
    m += "--" + boundary + "--\r\n";
    b.message = m;
    return b;
}

struct Reader {
    const QByteArray& data;
    qsizetype at = 0;
};

size_t readBody(char* buf, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reader*>(user);
    const size_t n = std::min(size * count, size_t(r->data.size() - r->at));
    std::memcpy(buf, r->data.constData() + r->at, n);
    r->at += qsizetype(n);
    return n;
}

bool loopback(const QString& host) {
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}
} // namespace

QString weekOf(qint64 now) {
    int year = 0;
    const int week = QDateTime::fromSecsSinceEpoch(now).date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
}

std::optional<QString> send(const Mail& mail, const QString& to, const QByteArray& message) {
    const QUrl url(mail.smtpUrl);
    const bool tls = url.scheme() == QLatin1String("smtps");
    if (!tls && url.scheme() != QLatin1String("smtp"))
        return QStringLiteral("the SMTP address must be smtps:// or smtp://");
    CURL* curl = curl_easy_init();
    if (!curl) return QStringLiteral("libcurl did not start");
    const QByteArray u = mail.smtpUrl.toUtf8(),
                     from = "<" +
                            mail.from.section(QLatin1Char('<'), -1).section(QLatin1Char('>'), 0, 0).trimmed().toUtf8() +
                            ">",
                     user = mail.user.toUtf8(), pw = mail.password.toUtf8(), rcpt = "<" + to.toUtf8() + ">";
    curl_slist* rcpts = curl_slist_append(nullptr, rcpt.constData());
    Reader r{message};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpts);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &r);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Never in clear over the network: smtps:// is TLS from the start, smtp:// must upgrade with
    // STARTTLS, except to a relay on this machine.
    if (!tls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(loopback(url.host()) ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pw.constData());
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpts);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return QString::fromUtf8(curl_easy_strerror(rc));
    return std::nullopt;
}

Outcome sendRecaps(Db& db, const QString& school, const Options& o, QTextStream& log) {
    Outcome out;
    if (!fam::switches(db).view) {
        log << "send-recaps: the family pages are switched off; nothing sent\n";
        return out;
    }
    const QString week = weekOf(o.now);
    const QList<GemKind> kinds = gemKinds(db, school);
    for (const fam::Guardian& g : fam::recapGuardians(db, school)) {
        if (fam::recapSent(db, g.id, week)) {
            ++out.already;
            continue;
        }
        if (!plainAddress(g.email)) continue;
        const Built b = build(db, school, g, o, kinds);
        if (b.children == 0) continue;
        if (o.dryRun) {
            log << "would send " << week << " to guardian " << g.id << " (" << b.children << " child(ren))\n";
            ++out.sent;
            continue;
        }
        if (auto err = send(o.mail, g.email, b.message)) {
            // Not marked: the next run tries again.
            log << "send-recaps: guardian " << g.id << ": " << *err << "\n";
            ++out.failed;
            continue;
        }
        fam::markRecapSent(db, g.id, week);
        log << "sent " << week << " to guardian " << g.id << "\n";
        ++out.sent;
    }
    log << "send-recaps " << week << ": " << out.sent << (o.dryRun ? " would be sent, " : " sent, ") << out.already
        << " sent before, " << out.failed << " failed\n";
    log.flush();
    return out;
}

int sendRecapsVerb(const VerbCall& call) {
    QStringList args = call.args;
    const bool dry = args.removeAll(QStringLiteral("--dry-run")) > 0;
    if (!args.isEmpty()) return verbUsage(call, QStringLiteral("takes only --dry-run"));
    const ServerOptions& so = call.options;
    Options o;
    o.dryRun = dry;
    o.now = QDateTime::currentSecsSinceEpoch();
    o.mail = {so.smtpUrl, so.smtpUser, {}, so.mailFrom};
    const QUrl base(so.settings.server_base_secured);
    o.base = base.scheme() + QStringLiteral("://") + base.authority();
    if (!dry && (o.mail.smtpUrl.isEmpty() || o.mail.from.isEmpty())) {
        std::fprintf(stderr, "schoolgems-server send-recaps: needs smtp-url and mail-from\n");
        return 2;
    }
    if (!so.smtpPasswordFile.isEmpty()) {
        QFile f(so.smtpPasswordFile);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "schoolgems-server send-recaps: cannot read %s\n", qPrintable(so.smtpPasswordFile));
            return 1;
        }
        o.mail.password = QString::fromUtf8(f.readLine()).trimmed();
    }
    QTextStream log(stderr);
    try {
        Db db(storeAddress(so));
        createSchema(db);
        const Outcome r = sendRecaps(db, so.settings.school_id, o, log);
        return r.failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schoolgems-server send-recaps: storage: %s\n", e.what());
        return 1;
    }
}

} // namespace recap

#pragma once
// What the session tests share: the demo school served in this process, its kiosk, sessions by
// role and a clock the tests can move.

#include "EndpointTable.h"
#include "ServerFixture.h"
#include "api/Endpoints.h"
#include "http/Sessions.h"
#include "seed/Seed.h"
#include "store/Db.h"
#include "store/Password.h"
#include "web/Web.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <atomic>

#include <sys/stat.h>

class SessionsFixture : public QObject {
  protected:
    ServerFixture s;
    std::atomic<qint64> offset{0}; // added to the server's clock
    QString kiosk;                 // a running kiosk of teacher 20002

    QString snapshot() const {
        Db db(s.database());
        const Row r = db.one(
            "SELECT (SELECT COUNT(*) FROM records), (SELECT COALESCE(SUM(g0 + g1 + g2 + g3 + g4), 0) FROM users), "
            "(SELECT COUNT(*) FROM kiosks), (SELECT COUNT(*) FROM kiosk_scans), "
            "(SELECT COUNT(*) FROM purchases), (SELECT COALESCE(SUM(stock), 0) FROM products)");
        QStringList out;
        for (const QVariant& v : r)
            out.append(v.toString());
        for (const Row& h : db.select("SELECT pw_hash FROM users ORDER BY id"))
            out.append(h[0].toString());
        return out.join(QLatin1Char('|'));
    }

    std::unique_ptr<httplib::SSLClient> client_;
    // One connection for many requests.
    httplib::SSLClient& client() {
        if (!client_) {
            client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", s.server->httpsPort());
            client_->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            client_->set_keep_alive(true);
            client_->set_tcp_nodelay(true);
        }
        return *client_;
    }

    static QString tokenOf(const QString& cookie) { return cookie.section(QLatin1Char('='), 1); }

    QString productId(const QString& name) const {
        const JsonNode list = s.call(endpointPath(Endpoint::Shop),
                                     s.form({{"user_id", "30002"}, {"type", "coupon"}}))["result"]["product"];
        for (int i = 0; i < list.count(); ++i)
            if (list[i]["name"].asText() == name) return list[i]["product_id"].asText();
        return {};
    }

    // An allocation of six gems that the student's balance covers.
    QString sixGemsOf(const QString& user) const {
        const QList<int> g = s.gems(user);
        QStringList parts;
        int left = 6;
        for (int i = 0; i < 5; ++i) {
            const int n = i < g.size() ? std::min(g[i], left) : 0;
            parts.append(QString::number(n));
            left -= n;
        }
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }

    // Runs one operation with the given cookie; true when the server carried it out.
    bool run(const QString& op, const QString& cookie) {
        if (op == QLatin1String("staff page")) {
            // The token the server would have put on this cookie's own page.
            const QString own = s.server->sessions().find(tokenOf(cookie))
                                    ? s.server->sessions().find(tokenOf(cookie))->userId
                                    : QString();
            const std::string body =
                "code=20002&student=30005&g0=50&title=x&csrf=" + Sessions::csrfFor(tokenOf(cookie), own).toStdString();
            httplib::SSLClient c("127.0.0.1", s.server->httpsPort());
            c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            const std::string path = "/Reward/Admin_Reward_" + Deployment::current().app_code.toStdString() + ".html";
            auto r =
                c.Post(path.c_str(), {{"Cookie", cookie.toStdString()}}, body, "application/x-www-form-urlencoded");
            return r && r->status == 200 && r->body.find("id=\"result\"") != std::string::npos;
        }
        JsonNode a;
        if (op == QLatin1String("addKiosk")) {
            a = s.callAs(endpointPath(Endpoint::AddKiosk),
                         s.form({{"user_id", "20002"},
                                 {"info", "x"},
                                 {"minute", "30"},
                                 {"gem_num", "[100,100,100,100,100]"},
                                 {"password", "1"},
                                 {"remark", ""}}),
                         cookie);
        } else if (op == QLatin1String("scanKiosk")) {
            CatForm f(QStringLiteral("msg"));
            for (const auto& [k, v] : {std::pair{"teacher_user_id", QStringLiteral("20002")},
                                       {"student_id", QStringLiteral("30001")},
                                       {"school_id", s.school()},
                                       {"kiosk_id", kiosk},
                                       {"lang", QStringLiteral("en")}})
                f.AddField(QString::fromLatin1(k), v);
            a = s.callAs(endpointPath(Endpoint::ScanKiosk), f, cookie);
        } else if (op == QLatin1String("buy")) {
            a = s.callAs(endpointPath(Endpoint::BuyItem),
                         s.form({{"user_id", "30002"},
                                 {"product_id", productId(QStringLiteral("Notebook"))},
                                 {"type", "coupon"},
                                 {"gem_num", sixGemsOf("30002")}}),
                         cookie);
        } else if (op == QLatin1String("profile")) {
            a = s.callAs(endpointPath(Endpoint::UserProfile), s.form({{"user_id", "30002"}}), cookie);
            if (a["success"].asBool()) return !a["result"]["name_en"].asText().isEmpty();
        } else if (op == QLatin1String("other school")) {
            CatForm f(QStringLiteral("msg"));
            f.AddField(QStringLiteral("school_id"), QStringLiteral("00000000000000000000000000000000"));
            f.AddField(QStringLiteral("user_id"), QStringLiteral("30002"));
            a = s.callAs(endpointPath(Endpoint::UserProfile), f, cookie);
        }
        if (a.isMissing()) return false;
        if (!a["success"].asBool()) {
            [&] { QVERIFY2(!a["reason"].asText().isEmpty(), "a refusal says why"); }();
            return false;
        }
        return true;
    }

    QString cookieOf(const QString& who) {
        if (who == QLatin1String("none")) return {};
        if (who == QLatin1String("expired")) {
            const QString c = s.sessionCookie(QStringLiteral("30002"));
            offset += Sessions::kLifetime + 1;
            return c;
        }
        if (who == QLatin1String("revoked")) {
            const QString c = s.sessionCookie(QStringLiteral("30002"));
            const JsonNode a = s.callAs(
                endpointPath(Endpoint::ChangePassword),
                s.form({{"user_id", "30002"}, {"user_password", kDemoPassword}, {"new_user_password", "fresh-pass-1"}}),
                c);
            [&] { QVERIFY(a["success"].asBool()); }();
            return c;
        }
        return s.sessionCookie(who);
    }

    void setUpOnce() {
        s.trustedProxies = {QHostAddress(QHostAddress::LocalHost)}; // as behind a proxy on this host
        SG_START_SERVER(s);
        s.server->sessions().setClock([this] { return QDateTime::currentSecsSinceEpoch() + offset.load(); });
        kiosk = s.call(endpointPath(Endpoint::AddKiosk), s.form({{"user_id", "20002"},
                                                                 {"info", "x"},
                                                                 {"minute", "600"},
                                                                 {"gem_num", "[1,0,0,0,0]"},
                                                                 {"password", "1"},
                                                                 {"remark", ""}}))["kiosk_id"]
                    .asText();
        QVERIFY(!kiosk.isEmpty());
    }
};

#pragma once
// What the shop's server tests share: one server, the product list, purchases with and without
// an idempotency key, and an allocation spread over the kinds a student holds.
#include "EndpointTable.h"
#include "Refusals.h"
#include "ServerFixture.h"
#include "store/Db.h"

#include <QDateTime>

#include <algorithm>

struct Product {
    QString id, name, status;
    int price = 0, stock = 0;
};

// Not a test class itself: the tests derive from it.
class ShopTestBase : public QObject {
  protected:
    ServerFixture s;

    QList<Product> products(const QString& user, const QString& type = QStringLiteral("coupon")) {
        const JsonNode a = s.call(endpointPath(Endpoint::Shop), s.form({{"user_id", user}, {"type", type}}));
        QList<Product> out;
        const JsonNode list = a["result"]["product"];
        for (int i = 0; i < list.count(); ++i)
            out.append({list[i]["product_id"].asText(), list[i]["name"].asText(), list[i]["status"].asText(),
                        list[i]["gem_price"][0].asInt(), list[i]["stock"].asInt()});
        return out;
    }
    Product byName(const QString& user, const QString& name) {
        for (const Product& p : products(user))
            if (p.name == name) return p;
        return {};
    }
    JsonNode buy(const QString& user, const QString& productId, const QList<int>& alloc) {
        QStringList parts;
        for (int n : alloc)
            parts.append(QString::number(n));
        return s.call(endpointPath(Endpoint::BuyItem),
                      s.form({{"user_id", user},
                              {"product_id", productId},
                              {"type", "coupon"},
                              {"gem_num", QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')}}));
    }
    // The purchase over HTTPS in the student's session, with an Idempotency-Key header; missing
    // on any failure.
    JsonNode buyWithKey(const QString& user, const QString& productId, const QList<int>& alloc, const QByteArray& key) {
        QStringList parts;
        for (int n : alloc)
            parts.append(QString::number(n));
        return buyWithKey(user, productId, QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}'), key);
    }
    JsonNode buyWithKey(const QString& user, const QString& productId, const QString& gemNum, const QByteArray& key) {
        const FormBody body =
            s.form({{"user_id", user}, {"product_id", productId}, {"type", "coupon"}, {"gem_num", gemNum}}).form(true);
        httplib::Client c("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
        c.set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
        c.enable_server_certificate_verification(true);
        const httplib::Headers headers{{"Idempotency-Key", key.toStdString()},
                                       {"Cookie", s.sessionCookie(user).toStdString()}};
        auto r = c.Post(endpointPath(Endpoint::BuyItem), headers, body.body.constData(), std::size_t(body.body.size()),
                        body.contentType.constData());
        if (!r || r->status != 200) return {};
        const auto plain = CatEncrypt::try_decrypt(QString::fromStdString(r->body));
        return plain ? JsonNode::parseObject(*plain).value_or(JsonNode()) : JsonNode();
    }
    // Spreads `total` over the kinds the student holds, first kind first.
    static QList<int> spread(const QList<int>& balance, int total) {
        QList<int> a(5, 0);
        for (int i = 0; i < 5 && total > 0; ++i) {
            a[i] = std::min(balance[i], total);
            total -= a[i];
        }
        a[0] += total; // whatever is left over goes beyond the balance
        return a;
    }
};

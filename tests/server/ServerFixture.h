#pragma once
// A demo-school server in the test's own process, on free ports and a fresh data folder, and
// a client that packs requests with the app's own form and cipher code.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "JsonNode.h"
#include "Log.h"
#include "Server.h"

#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

#include <initializer_list>
#include <memory>
#include <utility>

struct HttpAnswer {
    int status = 0; // 0: no answer at all
    QByteArray body;
};

class ServerFixture {
public:
    bool start(ListenerLimits limits = ListenerLimits::defaults()) {
        if (!dir.isValid()) return false;
        serverlog::setEnabled(false);
        ServerOptions o;
        o.httpPort = 0;
        o.httpsPort = 0;
        o.dataDir = dir.path();
        o.settings = Deployment::compiledIn();
        o.seedDemo = true;
        o.limits = limits;
        server = std::make_unique<SchoolServer>(o);
        const auto err = server->start();
        if (err) qWarning("%s", qPrintable(*err));
        return !err;
    }

    QString school() const { return Deployment::current().school_id; }

    // App settings that point at this server and trust its CA.
    DeploymentSettings clientSettings() const {
        DeploymentSettings d = Deployment::compiledIn();
        d.server_base_plain = QStringLiteral("http://127.0.0.1:%1").arg(server->httpPort());
        d.server_base_secured = QStringLiteral("https://127.0.0.1:%1").arg(server->httpsPort());
        d.web_base = d.server_base_secured;
        d.ca_certificates = server->caFile();
        return d;
    }

    HttpAnswer send(const char* path, const FormBody* body, bool secure) const {
        const std::string url = (secure ? "https://127.0.0.1:" + std::to_string(server->httpsPort())
                                        : "http://127.0.0.1:" + std::to_string(server->httpPort()));
        auto c = std::make_unique<httplib::Client>(url);
        if (secure) {
            c->set_ca_cert_path(server->caFile().toLocal8Bit().constData());
            c->enable_server_certificate_verification(true);
        }
        auto r = body ? c->Post(path, body->body.constData(), std::size_t(body->body.size()), body->contentType.constData())
                      : c->Get(path);
        if (!r) return {};
        return {r->status, QByteArray::fromStdString(r->body)};
    }

    // Sends the sealed form of the fields and reads the answer envelope; missing on any failure.
    JsonNode call(const char* path, const CatForm& form, bool secure = false, bool sealedAnswer = true) const {
        const FormBody body = form.form(true);
        const HttpAnswer a = send(path, &body, secure);
        if (a.status != 200) return {};
        QString text = QString::fromUtf8(a.body);
        if (sealedAnswer) {
            const auto plain = CatEncrypt::try_decrypt(text);
            if (!plain) return {};
            text = *plain;
        }
        return JsonNode::parseObject(text).value_or(JsonNode());
    }

    // A form of text fields in the order given, with the school added first.
    CatForm form(std::initializer_list<std::pair<const char*, QString>> fields) const {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("school_id"), school());
        for (const auto& [k, v] : fields) f.AddField(QString::fromLatin1(k), v);
        return f;
    }

    // The student's five counts, as the home screen reads them.
    QList<int> gems(const QString& userId) const {
        const JsonNode a = call("/api/userProfile/UserGems", form({{"user_id", userId}}), true);
        QList<int> out;
        for (int i = 0; i < a["result"]["gem_name"].count(); ++i) out.append(a["result"]["gem_name"][i]["num"].asInt());
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<SchoolServer> server;
};

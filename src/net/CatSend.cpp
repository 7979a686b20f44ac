#include "CatSend.h"

#include "CatEncrypt.h"
#include "DeploymentSettings.h"
#include "Transport.h"

#include "AppLog.h"
#include <QCoreApplication>

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>

CatSend* CatSend::instance = nullptr;

namespace {
constexpr const char* kNetworkError = R"({"success":false,"reason":"Network Error","code":1})";
}

CatSend::CatSend(QObject* parent) : QObject(parent) {}

CatSend::~CatSend() {
    if (instance == this) instance = nullptr;
}

QString CatSend::realphppath() {
    return Deployment::current().relay_endpoint;
}

QString CatSend::phptarget(const QString& phppath) {
    return phppath.section(QLatin1Char('/'), -1);
}

CatSend* CatSend::Start() {
    if (instance && instance != this) {
        deleteLater();
        return instance;
    }
    instance = this;
    startingindex = qint32(QRandomGenerator::global()->bounded(65535));
    return this;
}

CatSend* CatSend::ensure() {
    if (!instance) (new CatSend(QCoreApplication::instance()))->Start();
    return instance;
}

void CatSend::send(const QString& phppath, const CatForm& data, CatSendCallback Success, CatSendCallback Fail) {
    // Posts run side by side; nobody waits for the task, which frees itself when done.
    ensure()->send_post(phppath, CatSendItem{data, std::move(Success), std::move(Fail)});
}

void CatSend::show_loading_overlay(bool show) {
    if (instance && instance->loadingblock) instance->loadingblock(show);
}

QCoro::Task<> CatSend::send_post(QString phppath, CatSendItem item) {
    const QPointer<CatSend> alive(this);
    item.data.AddField(QStringLiteral("phptarget"), phptarget(phppath));
    const TransportResult r = co_await Transport::instance()->post(QUrl(realphppath()), item.data.form(encrypt), this);
    if (!alive || r.outcome == TransportResult::Outcome::Cancelled) co_return;

    if (r.failed()) {
        qCInfo(lcNet).noquote() << "CatSend" << phppath << "failed:" << r.errorText;
        const std::optional<JsonNode> envelope = JsonNode::parseObject(QString::fromLatin1(kNetworkError));
        if (item.Fail) item.Fail(*envelope);
        co_return;
    }
    const QString text = r.text();
    qCDebug(lcNet).noquote() << "d " + text;
    const std::optional<QString> plain = CatEncrypt::try_decrypt(text);
    if (!plain) {
        qCInfo(lcNet).noquote() << "CatSend" << phppath << "answer could not be decrypted";
        co_return;
    }
    qCDebug(lcNet).noquote() << *plain;
    const std::optional<JsonNode> envelope = JsonNode::parseObject(*plain);
    if (!envelope) {
        qCInfo(lcNet).noquote() << "CatSend" << phppath << "answer is not a JSON object";
        co_return;
    }
    const CatSendCallback& callback = (*envelope)["success"].asBool() ? item.Success : item.Fail;
    if (callback) callback(*envelope);
}

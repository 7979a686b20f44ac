#include "Routine.h"

#include "CatEncrypt.h"
#include "Language.h"
#include "Transport.h"

#include "AppLog.h"

#include <QDebug>

#include <exception>

namespace {
RoutineUi*& installedUi() {
    static RoutineUi* ui = nullptr;
    return ui;
}

QString failureText(FailureStyle style, const TransportResult& r) {
    switch (style) {
    case FailureStyle::HostAwareDialog:
    case FailureStyle::KioskPanel:
        return Language::text(r.outcome == TransportResult::Outcome::HostNotFound ? QStringLiteral("msg01_2")
                                                                                  : QStringLiteral("msg01_3"));
    case FailureStyle::PlainDialog:
    case FailureStyle::ScreenPanel:
        return Language::text(QStringLiteral("msg01"));
    case FailureStyle::Silent:
        break;
    }
    return {};
}

void reportFailure(QObject* owner, const RoutineSpec& req, const TransportResult& r) {
    const QString text = failureText(req.style, r);
    switch (req.style) {
    case FailureStyle::Silent:
        return;
    case FailureStyle::HostAwareDialog:
    case FailureStyle::PlainDialog:
        if (RoutineUi* ui = RoutineUi::current())
            ui->showMessage(owner, text);
        else
            qCDebug(lcNet).noquote() << "message:" << text;
        return;
    case FailureStyle::ScreenPanel:
    case FailureStyle::KioskPanel:
        if (req.onFailureText)
            req.onFailureText(text);
        else
            qCDebug(lcNet).noquote() << "message:" << text;
        return;
    }
}

std::optional<FormBody> bodyFor(const EndpointInfo& info, const RoutineSpec& req) {
    switch (info.body) {
    case BodyKind::None:
        return FormBody{};
    case BodyKind::Open:
        if (req.openBody) return req.openBody;
        break;
    case BodyKind::Sealed:
        if (req.form) return req.form->form(true);
        break;
    }
    return std::nullopt;
}

// A log line per answer is useful; a line of megabytes is not, and writing it costs seconds.
QString forTheLog(const QString& text) {
    constexpr int kMaxLogged = 4096;
    if (text.size() <= kMaxLogged) return text;
    return text.left(kMaxLogged) + QStringLiteral("... (%1 characters)").arg(text.size());
}

void endUnreadable(const RoutineSpec& req) {
    if (req.onUnreadable) req.onUnreadable();
}
} // namespace

namespace {
QString say(const AnswerSay& rule, const JsonNode& envelope) {
    const QString reason = envelope["reason"].asText();
    for (const auto& [listed, key] : rule.reasons)
        if (reason == QLatin1String(listed)) return key && *key ? Language::text(QLatin1String(key)) : QString();
    if (rule.field) {
        const QString own = envelope[rule.field].asText();
        if (!own.isEmpty()) return own;
    }
    if (rule.key && *rule.key) return Language::text(QLatin1String(rule.key));
    if (rule.text && *rule.text) return QString::fromUtf8(rule.text);
    return {};
}

bool resultAsNeeded(const JsonNode& envelope, ResultNeed need) {
    switch (need) {
    case ResultNeed::None:
        return true;
    case ResultNeed::Present:
        return resultPresent(envelope);
    case ResultNeed::Array:
        return resultPresent(envelope) && envelope["result"].isArray();
    }
    return false;
}

void checkAndHandOn(QObject* owner, const RoutineSpec& req, const JsonNode& envelope) {
    const AnswerCheck check = checkAnswer(envelope, *req.expect);
    if (check.good()) {
        if (req.onGood) req.onGood(envelope);
        return;
    }
    if (!check.message.isNull()) {
        if (req.showMessage)
            req.showMessage(check.message);
        else if (RoutineUi* ui = RoutineUi::current())
            ui->showMessage(owner, check.message);
        else
            qCDebug(lcNet).noquote() << "message:" << check.message;
    }
    if (req.onRefused) req.onRefused(envelope, check);
}
} // namespace

AnswerCheck checkAnswer(const JsonNode& envelope, const Expect& expect) {
    if (!envelope["success"].asBool()) return {Verdict::Refused, say(expect.refused, envelope)};
    if (!resultAsNeeded(envelope, expect.result)) return {Verdict::Empty, say(expect.empty, envelope)};
    return {Verdict::Good, {}};
}

bool acceptAnswer(const JsonNode& envelope, const Expect& expect,
                  const std::function<void(const QString& text)>& show) {
    const AnswerCheck check = checkAnswer(envelope, expect);
    if (!check.good() && !check.message.isNull() && show) show(check.message);
    return check.good();
}

RoutineUi* RoutineUi::current() {
    return installedUi();
}
void RoutineUi::install(RoutineUi* ui) {
    installedUi() = ui;
}

namespace {
QCoro::Task<> runSteps(QObject* owner, RoutineSpec req) {
    // Every resumption checks this before touching the owner, the UI or a callback.
    const QPointer<QObject> alive(owner);
    const EndpointInfo& info = endpointInfo(req.endpoint);
    const QString path = info.path[0] ? QString::fromLatin1(info.path) : QStringLiteral("relay");
    const bool overlay = req.overlay.value_or(endpointOverlay(req.endpoint));

    const std::optional<FormBody> body = bodyFor(info, req);
    if (!body) {
        qCWarning(lcNet).noquote() << path << ": routine started without the body its endpoint needs";
        co_return;
    }
    if (overlay && !req.overlayOpened)
        if (RoutineUi* ui = RoutineUi::current()) ui->openOverlay(owner);

    const QUrl url = endpointUrl(req.endpoint);
    Transport* transport = Transport::instance();
    // Two plain statements: GCC 12 mishandles the temporaries of co_await inside "?:".
    TransportResult r;
    if (info.body == BodyKind::None)
        r = co_await transport->get(url, owner);
    else if (req.headers.isEmpty())
        r = co_await transport->post(url, *body, owner);
    else
        r = co_await transport->post(url, *body, owner, req.headers);
    if (!alive || r.outcome == TransportResult::Outcome::Cancelled) co_return;

    if (overlay)
        if (RoutineUi* ui = RoutineUi::current()) {
            co_await ui->closeOverlay(owner, 0.2);
            if (!alive) co_return;
        }

    try {
        if (r.outcome == TransportResult::Outcome::TooLarge) {
            qCInfo(lcNet).noquote() << path << "answer refused:" << r.errorText;
            endUnreadable(req);
            co_return;
        }
        if (r.failed()) {
            qCInfo(lcNet).noquote() << path << "failed:" << r.errorText;
            if (r.outcome != TransportResult::Outcome::HttpFailure && req.onNoAnswer && req.onNoAnswer()) co_return;
            reportFailure(owner, req, r);
            co_return;
        }
        QString text = r.text();
        if (info.answer == AnswerKind::Sealed) {
            std::optional<QString> plain = CatEncrypt::try_decrypt(text);
            if (!plain) {
                qCDebug(lcNet).noquote() << path << "answer could not be decrypted:" << text.left(200);
                endUnreadable(req);
                co_return;
            }
            text = *plain;
        }
        qCDebug(lcNet).noquote() << path << forTheLog(text);
        if (req.onText) req.onText(text);
        const std::optional<JsonNode> envelope = JsonNode::parseObject(text);
        if (!envelope) {
            qCInfo(lcNet).noquote() << path << "answer is not a JSON object";
            endUnreadable(req);
            co_return;
        }
        if (req.onAnswer) req.onAnswer(*envelope, text);
        if (req.expect && alive) checkAndHandOn(owner, req, *envelope);
    } catch (const std::exception& e) {
        // A fire-and-forget task would swallow it silently; say where it came from.
        qCWarning(lcNet).noquote() << path << "routine ended with an error:" << e.what();
    }
}
} // namespace

QCoro::Task<> runRoutine(QObject* owner, RoutineSpec req) {
    const QPointer<QObject> alive(owner);
    std::function<void()> settled = std::move(req.onSettled);
    co_await runSteps(owner, std::move(req));
    if (alive && settled) settled();
}

#include "Check.h"

#include "Navigator.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"

#include "AppLog.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>

QString Check::date;

namespace {
std::optional<float> decimal(const QString& text) {
    // Digits with at most one point; the C locale's float reader alone would also take
    // "inf", "1e3" and group separators.
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const float v = QLocale::c().toFloat(t, &ok);
    return ok ? std::optional<float>(v) : std::nullopt;
}

void show(QObject* owner, const QString& text) {
    if (RoutineUi* ui = RoutineUi::current()) ui->showMessage(owner, text);
}
} // namespace

std::optional<bool> Check::isOlder(const QString& app, const QString& server) {
    const std::optional<float> a = decimal(app);
    const std::optional<float> s = decimal(server);
    if (!a || !s) return std::nullopt;
    return *a < *s;
}

QCoro::Task<> Check::CheckVersion(QObject* owner, bool gotobool) {
    RoutineSpec req = makeRequest(Endpoint::Version, {{"school_id", user_info::school_id}});
    req.style = FailureStyle::HostAwareDialog;
    req.overlay = false;
    // Kept even when it is not JSON: it is what support staff want to see.
    req.onText = [](const QString& text) { date = text; };
    req.onAnswer = [owner, gotobool](const JsonNode& envelope, const QString&) {
        const JsonNode version = envelope["result"]["version"];
        const QString server = version.asText();
        if (version.isNull() || server.isEmpty() || server == QLatin1String("false")) {
            show(owner, QStringLiteral("No detection version found"));
            return;
        }
        const std::optional<bool> older = isOlder(App_Info::Version, server);
        if (!older) {
            qCInfo(lcScreens).noquote() << "version not comparable:" << App_Info::Version << "/" << server;
            return;
        }
        if (*older) {
            show(owner, QStringLiteral("The current version is too old\r\nPlease update to the latest version"));
            App_Info::loginlock = true;
            if (gotobool) Navigator::open(QStringLiteral("RA2_Login"));
        } else {
            App_Info::loginlock = false;
        }
    };
    co_await runRoutine(owner, std::move(req));
}

void Check::install() {
    ScreenOpening::versionCheck = [](QObject* owner) { CheckVersion(owner, true); };
}

#pragma once
// The one skeleton every request routine follows: optional overlay, sealed body, send, close the
// overlay, report a failure in the routine's style, or hand the parsed envelope to the screen.
// The owner is the screen script; once it is gone nothing of the routine touches it again.

#include "CatForm.h"
#include "Endpoints.h"
#include "JsonNode.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

enum class FailureStyle {
    HostAwareDialog, // "msg01_2" when the host name did not resolve, else "msg01_3"
    PlainDialog,     // "msg01"
    ScreenPanel,     // the screen's own panel or status line: onFailureText gets the text
    Silent,          // log line only
    KioskPanel,      // like the host-aware dialog, but onFailureText shows it on the kiosk panel
};

// What the UI layer provides to every routine; installed once at start-up.
class RoutineUi {
public:
    virtual ~RoutineUi() = default;
    virtual void openOverlay(QObject* owner) = 0;
    // Waits `seconds`, then hides the overlay of the owner's screen.
    virtual QCoro::Task<> closeOverlay(QObject* owner, double seconds) = 0;
    virtual void showMessage(QObject* owner, const QString& text) = 0;

    static RoutineUi* current();
    static void install(RoutineUi* ui);
};

// Every member but the endpoint has a default, so RoutineSpec{Endpoint::Tasks} is a complete start.
struct RoutineSpec {
    Endpoint endpoint;
    // The request body; empty for a GET. makeRequest fills the one the endpoint's row asks for.
    std::optional<CatForm> form{};
    std::optional<FormBody> openBody{};
    FailureStyle style = FailureStyle::Silent;
    // Whether to use the loading overlay; defaults to endpointOverlay(endpoint).
    std::optional<bool> overlay{};
    // With the overlay: the caller has opened it already, so the routine only closes it.
    bool overlayOpened = false;
    // For ScreenPanel and KioskPanel: the localised text to show in place.
    std::function<void(const QString& text)> onFailureText{};
    // Step 7: the envelope (a JSON object) and its text. Only called while the owner lives.
    std::function<void(const JsonNode& envelope, const QString& text)> onAnswer{};
    // Called when the routine ends with an unreadable answer (nothing changed); optional.
    std::function<void()> onUnreadable{};
    // The answer text (decrypted when sealed) before it is parsed; only while the owner lives.
    std::function<void(const QString& text)> onText{};
    // Called last, however the routine ended, while the owner lives (e.g. to free a busy button).
    std::function<void()> onSettled{};
    // Extra headers for a POST (the purchase's idempotency key); the body stays as it is.
    QList<QPair<QByteArray, QByteArray>> headers{};
};

// One field of a request: a text, or a number, which the form packs as a JSON number.
struct RequestField {
    RequestField(const char* n, const QString& v) : name(n), value(v) {}
    RequestField(const char* n, const char* v) : name(n), value(QString::fromUtf8(v)) {}
    RequestField(const char* n, qint32 v) : name(n), value(v) {}
    const char* name;
    std::variant<QString, qint32> value;
};

// The routine for `e` with its form built from `fields`, which go on the wire in the order of the
// endpoint's row (EndpointTable.cpp) whatever their order here. Every field of the row is given
// once and no other: a mismatch is logged (and stops a debug build), the form keeps the row's.
RoutineSpec makeRequest(Endpoint e, const std::vector<RequestField>& fields = {});

// Runs one routine for `owner`. The returned task may be ignored (fire and forget) or awaited.
QCoro::Task<> runRoutine(QObject* owner, RoutineSpec req);

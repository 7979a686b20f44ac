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
#include <utility>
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

// ---- Answers: what a success needs, and what a shortfall says ----

// What a success needs beside `success` being true.
enum class ResultNeed {
    None,    // nothing more
    Present, // a `result` that is not missing, null or ""
    Array,   // a present `result` that is an array
};

// How a shortfall is put into words: the first rule that gives a text wins. Keys are text keys
// of the app's language table; a null or empty one gives nothing.
struct AnswerSay {
    // The answer's `reason` and the key it shows; a listed reason with an empty key shows nothing.
    std::vector<std::pair<const char*, const char*>> reasons{};
    const char* field = nullptr; // else this field of the answer read as text, when not empty
    const char* key = nullptr;   // else this key
    const char* text = nullptr;  // else these words as they are
};

struct Expect {
    ResultNeed result = ResultNeed::Present;
    AnswerSay refused{}; // `success` is not true
    AnswerSay empty{};   // success, but no result of the kind needed
};

enum class Verdict { Good, Refused, Empty };

struct AnswerCheck {
    Verdict verdict = Verdict::Good;
    QString message; // in the app's language; null when the rule shows nothing
    bool good() const { return verdict == Verdict::Good; }
};

// The verdict on an envelope and the words it calls for; it shows nothing itself.
AnswerCheck checkAnswer(const JsonNode& envelope, const Expect& expect);
// The check for an answer that came another way: its message, if any, goes to `show`; true for
// a good answer.
bool acceptAnswer(const JsonNode& envelope, const Expect& expect, const std::function<void(const QString& text)>& show);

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
    // A failure with no answer at all (no connection, refused, timed out): returning true takes
    // it over, and nothing is reported in the routine's style. An HTTP error is an answer.
    std::function<bool()> onNoAnswer{};
    // Called last, however the routine ended, while the owner lives (e.g. to free a busy button).
    std::function<void()> onSettled{};
    // Extra headers for a POST (the purchase's idempotency key); the body stays as it is.
    QList<QPair<QByteArray, QByteArray>> headers{};

    // ---- The answer's check ----
    // With `expect`, after onAnswer: a good answer goes to onGood; for any other the message, if
    // there is one, goes to showMessage (by default the dialog), then onRefused follows.
    std::optional<Expect> expect{};
    std::function<void(const JsonNode& envelope)> onGood{};
    std::function<void(const JsonNode& envelope, const AnswerCheck& check)> onRefused{};
    std::function<void(const QString& text)> showMessage{};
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

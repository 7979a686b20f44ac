#pragma once
// The version check: the app's own version against the newest the server knows. Every screen
// starts it beside its own work; it belongs to that screen and ends with it.

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>

#include <optional>

class Check {
  public:
    static QString date; // the text of the last version answer

    // `gotobool` sends an out-of-date user back to the login screen; the login screen itself
    // only warns. Nothing needs to wait for it.
    static QCoro::Task<> CheckVersion(QObject* owner, bool gotobool);

    // True when `app` is older than `server`, false when not; nullopt when either text is not a
    // decimal number. Compared as 32-bit floats, so 1.10 reads as 1.1.
    static std::optional<bool> isOlder(const QString& app, const QString& server);

    // Makes every later screen's opening start the check in its send-back mode.
    static void install();
};

#pragma once
// One logging category per layer. Debug lines carry answers and personal data (names, classes,
// counts), so they are off unless --verbose or QT_LOGGING_RULES turn them on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcState)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcScreens)

namespace AppLog {
// Turns the debug lines of every category on; QT_LOGGING_RULES still has the last word.
void setVerbose(bool on);
} // namespace AppLog

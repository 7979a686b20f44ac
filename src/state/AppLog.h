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
// The app's log at start-up, before anything is written: debug lines as `verbose` says, and the
// web engine's start-up notices (its settings, the missing GPU of an offscreen run, its QML
// types) as debug lines of schoolgems.platform rather than lines every user sees.
void start(bool verbose);
// True for one of those start-up notices, which come through Qt's default category.
bool isEngineNotice(QtMsgType type, const char* category, const QString& text);
} // namespace AppLog

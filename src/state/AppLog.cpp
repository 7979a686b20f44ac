#include "AppLog.h"

Q_LOGGING_CATEGORY(lcState, "schoolgems.state", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "schoolgems.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "schoolgems.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "schoolgems.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreens, "schoolgems.screens", QtInfoMsg)

void AppLog::setVerbose(bool on) {
    QLoggingCategory::setFilterRules(on ? QStringLiteral("schoolgems.*.debug=true") : QString());
}

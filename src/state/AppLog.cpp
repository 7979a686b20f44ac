#include "AppLog.h"

#include <QString>

Q_LOGGING_CATEGORY(lcState, "schoolgems.state", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "schoolgems.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "schoolgems.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "schoolgems.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreens, "schoolgems.screens", QtInfoMsg)

namespace {
QtMessageHandler previousHandler = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!AppLog::isEngineNotice(type, context.category, text)) {
        previousHandler(type, context, text);
        return;
    }
    if (!lcPlatform().isDebugEnabled()) return;
    const QMessageLogContext moved(context.file, context.line, context.function, lcPlatform().categoryName());
    previousHandler(QtDebugMsg, moved, text);
}
} // namespace

void AppLog::setVerbose(bool on) {
    // The engine's own settings, written as an info line of its category when it starts.
    QLoggingCategory::setFilterRules(on ? QStringLiteral("schoolgems.*.debug=true")
                                        : QStringLiteral("qt.webenginecontext.info=false"));
}

void AppLog::start(bool verbose) {
    setVerbose(verbose);
    if (!previousHandler) previousHandler = qInstallMessageHandler(handler);
}

bool AppLog::isEngineNotice(QtMsgType type, const char* category, const QString& text) {
    if (type != QtWarningMsg && type != QtInfoMsg) return false;
    if (!category || qstrcmp(category, "default") != 0) return false;
    // Qt's QML registration of the engine's value types, on every start (Qt 6.4).
    if (text.startsWith(QLatin1String("QWebEngine")) &&
        text.endsWith(QLatin1String(" is neither a QObject, nor default- and copy-constructible. You should not use it "
                                    "as a QML type.")))
        return true;
    // Drawing without a GPU (offscreen, the software renderer): the engine draws in software.
    return text.trimmed() == QLatin1String("No suitable graphics backend found");
}

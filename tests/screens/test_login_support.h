#pragma once
// Shared by the splash, login and version tests: captured log lines, the dialogs on screen,
// taps on named elements, and stand-ins for the screens the login leads to.

#include "AppLog.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "ScreenScript.h"
#include "TestShell.h"

#include <QMutex>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

// Every log line of the process while it lives, in order, debug lines included: the tests wait
// on the routines' closing lines and check that no level ever carries a password.
class LogCapture {
public:
    LogCapture() {
        QMutexLocker lock(&mutex());
        lines().clear();
        AppLog::setVerbose(true);
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous());
        AppLog::setVerbose(false);
    }
    static QStringList all() {
        QMutexLocker lock(&mutex());
        return lines();
    }
    static bool has(const QString& line) { return all().contains(line); }
    static bool anyStartsWith(const QString& prefix) {
        for (const QString& l : all())
            if (l.startsWith(prefix)) return true;
        return false;
    }
    static void clear() {
        QMutexLocker lock(&mutex());
        lines().clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        {
            QMutexLocker lock(&mutex());
            lines().append(text);
        }
        if (previous()) previous()(type, context, text);
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler h = nullptr;
        return h;
    }
};

// The texts of the message dialogs open on the current screen, oldest first.
inline void collectDialogs(QQuickItem* item, QStringList& out) {
    if (!item || !item->isVisible()) return;
    if (auto* box = UiElement(item).script<MessageBox>()) out << box->message;
    for (QQuickItem* c : item->childItems()) collectDialogs(c, out);
}
inline QStringList dialogTexts(TestShell& t) {
    QStringList out;
    collectDialogs(t.navigator().currentRoot().item(), out);
    return out;
}

// A tap in the middle of a named element, as a finger would.
inline bool tap(TestShell& t, const UiElement& element) {
    QQuickItem* item = element.item();
    if (!item || !element.isShown()) return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&t.window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// A host name the C library refuses to look up (over 253 characters), so no query leaves the
// machine; under .invalid, it would never resolve anyway.
inline QString unresolvableHost() {
    return QStringList(5, QString(60, QLatin1Char('a'))).join(QLatin1Char('.')) + QStringLiteral(".invalid");
}

// Stands in for the screens the login and the version check lead to.
class StandIn : public ScreenScript {};

inline void registerStandIns(const QStringList& names) {
    const QUrl design(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml"));
    for (const QString& n : names) ScreenRegistry::add<StandIn>(n, design);
}

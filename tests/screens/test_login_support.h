#pragma once
// Shared by the splash, login and version tests: captured log lines; the dialogs, taps and
// stand-ins come from the test kit.

#include "AppLog.h"
#include "Dialogs.h"
#include "Offline.h"
#include "StandIns.h"
#include "Taps.h"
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

#include "Log.h"

#include <QDateTime>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<bool> enabled{true};
std::mutex mutex;
} // namespace

void serverlog::setEnabled(bool on) { enabled = on; }

void serverlog::line(const QString& text) {
    if (!enabled) return;
    const QByteArray l = (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text).toUtf8();
    std::scoped_lock lock(mutex);
    std::fprintf(stderr, "%s\n", l.constData());
    std::fflush(stderr);
}

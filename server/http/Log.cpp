#include "http/Log.h"

#include <QDateTime>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<bool> enabled{true};
std::mutex mutex;
} // namespace

void serverlog::setEnabled(bool on) { enabled = on; }

QString serverlog::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void serverlog::line(const QString& text) {
    if (!enabled) return;
    // Client text (account names, targets) must not be able to start a line of its own.
    const QByteArray l =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + escaped(text)).toUtf8();
    std::scoped_lock lock(mutex);
    std::fprintf(stderr, "%s\n", l.constData());
    std::fflush(stderr);
}

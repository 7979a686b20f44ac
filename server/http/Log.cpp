#include "http/Log.h"

#include <QDateTime>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<bool> enabled{true};
std::mutex mutex;
} // namespace

void serverlog::setEnabled(bool on) {
    enabled = on;
}

QString serverlog::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // C0, DEL and C1 (U+0085 is a line break to some readers), and the Unicode line and
        // paragraph separators.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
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

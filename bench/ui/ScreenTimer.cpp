#include "ScreenTimer.h"

#include "Navigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <ctime>
#include <pthread.h>

namespace {
// The processor time of `thread`, read from any thread (the frame may be swapped on another).
double threadCpuMs(clockid_t thread) {
    timespec t{};
    clock_gettime(thread, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds or the time is up; no polling sleeps in between, so
// the clock sees the events when they happen.
template <class Pred> void runUntil(QEventLoop& loop, Pred done, int limitMs) {
    if (done()) return;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    loop.exec();
}
} // namespace

OpenTiming timeOpening(Navigator& navigator, QQuickWindow& window, const QString& name, int limitMs) {
    OpenTiming t;
    QElapsedTimer clock;
    QEventLoop loop;
    qint64 openedNs = -1, frameNs = -1;
    clockid_t ui{};
    pthread_getcpuclockid(pthread_self(), &ui);
    const double cpu0 = threadCpuMs(ui);
    double openedCpu = 0, frameCpu = 0;
    const auto c1 = QObject::connect(&navigator, &Navigator::screenOpened, &loop, [&](const QString& n) {
        if (n == name && openedNs < 0) {
            openedNs = clock.nsecsElapsed();
            openedCpu = threadCpuMs(ui) - cpu0;
            window.update(); // a screen that changed nothing visible still gets its frame
            loop.quit();
        }
    });
    const auto c2 = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            if (openedNs >= 0 && frameNs < 0) {
                frameNs = clock.nsecsElapsed();
                frameCpu = threadCpuMs(ui) - cpu0;
                loop.quit();
            }
        },
        Qt::DirectConnection);
    clock.start();
    if (navigator.request(name)) {
        runUntil(
            loop, [&] { return openedNs >= 0; }, limitMs);
        if (openedNs >= 0)
            runUntil(
                loop, [&] { return frameNs >= 0; }, limitMs);
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    t.opened = openedNs >= 0;
    t.framed = frameNs >= 0;
    t.openMs = double(openedNs) / 1e6;
    t.frameMs = double(frameNs) / 1e6;
    t.openCpuMs = openedCpu;
    t.frameCpuMs = frameCpu;
    return t;
}

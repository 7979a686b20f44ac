#include "ScreenTimer.h"

#include "Navigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

namespace {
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
    const auto c1 = QObject::connect(&navigator, &Navigator::screenOpened, &loop, [&](const QString& n) {
        if (n == name && openedNs < 0) {
            openedNs = clock.nsecsElapsed();
            window.update(); // a screen that changed nothing visible still gets its frame
            loop.quit();
        }
    });
    const auto c2 = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (openedNs >= 0 && frameNs < 0) {
            frameNs = clock.nsecsElapsed();
            loop.quit();
        }
    }, Qt::DirectConnection);
    clock.start();
    if (navigator.request(name)) {
        runUntil(loop, [&] { return openedNs >= 0; }, limitMs);
        if (openedNs >= 0) runUntil(loop, [&] { return frameNs >= 0; }, limitMs);
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    t.opened = openedNs >= 0;
    t.framed = frameNs >= 0;
    t.openMs = double(openedNs) / 1e6;
    t.frameMs = double(frameNs) / 1e6;
    return t;
}

#pragma once
// Work that a screen's first frame need not wait for: run a little after the window's next frame.

#include <QMetaObject>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace AfterFrame {
// Calls `fn` on `receiver`'s thread `delayMs` after `window` next puts out a frame, or `delayMs`
// from now when there is no window that draws (none yet, or one never shown). The connection
// returned is the wait for the frame, to cut when the call is no longer wanted.
template <class Fn> QMetaObject::Connection schedule(QQuickWindow* window, QObject* receiver, int delayMs, Fn fn) {
    if (!window || !window->isExposed()) {
        QTimer::singleShot(delayMs, receiver, fn);
        return {};
    }
    auto frame = std::make_shared<QMetaObject::Connection>();
    // The frame may be put out on a render thread: the call is queued to the receiver's.
    *frame = QObject::connect(
        window, &QQuickWindow::frameSwapped, receiver,
        [frame, receiver, delayMs, fn] {
            QObject::disconnect(*frame);
            QTimer::singleShot(delayMs, receiver, fn);
        },
        Qt::QueuedConnection);
    return *frame;
}
} // namespace AfterFrame

#include "CameraPermission.h"

#include <QCameraDevice>
#include <QCoro/QCoroFuture>
#include <QMediaDevices>
#include <QPromise>

#ifdef Q_OS_ANDROID
#include <QtCore/private/qandroidextras_p.h>
#endif

#include <QGuiApplication>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {
#ifndef Q_OS_ANDROID
// Even off the UI thread the back end's start slows the first frame down: it loads its
// libraries and plugins under the dynamic loader's lock the UI thread needs too, and may fork
// its registry scanner. So the process's first query waits for a window's first frame (or half
// a second, when no frame comes); later ones start at once. A window that goes before its
// first frame takes the app with it: then `skip` runs instead.
void afterFirstFrame(std::function<void()> start, std::function<void()> skip) {
    static bool waited = false;
    QQuickWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible()) window = q;
    if (waited || !window) {
        waited = true;
        start();
        return;
    }
    waited = true;
    // Whichever comes first ends the wait; the others then find nothing left to do.
    auto pending =
        std::make_shared<std::pair<std::function<void()>, std::function<void()>>>(std::move(start), std::move(skip));
    auto* guard = new QObject; // in the UI thread: what the answers are delivered to
    const auto end = [pending](bool go) {
        if (!pending->first) return;
        const auto ends = std::exchange(*pending, {});
        go ? ends.first() : ends.second();
    };
    const auto go = [guard, end] {
        guard->deleteLater();
        end(true);
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, guard, go, Qt::SingleShotConnection);
    QTimer::singleShot(500, guard, go);
    // While this holds, `guard` is there (its connections go with it).
    QObject::connect(window, &QObject::destroyed, guard, [guard, end] {
        delete guard;
        end(false);
    });
}
#endif

class PlatformCameraPermission : public CameraPermission {
  public:
    QCoro::Task<bool> request() override {
#ifdef Q_OS_ANDROID
        const QString camera = QStringLiteral("android.permission.CAMERA");
        if (QtAndroidPrivate::checkPermission(camera).result() == QtAndroidPrivate::Authorized) co_return true;
        const auto answer = co_await QtAndroidPrivate::requestPermission(camera);
        co_return answer == QtAndroidPrivate::Authorized;
#else
        // The first device query starts the media back end (GStreamer and its plugin registry),
        // tens of milliseconds the splash's first frame must not wait for. Its device monitor
        // still reports to the default main context, which the UI thread runs.
        auto found = std::make_shared<QPromise<bool>>();
        QFuture<bool> answer = found->future();
        found->start();
        // The application waits for its global pool before it goes, so the query never runs on
        // into the statics' destruction (a thread left running there hung the exit).
        afterFirstFrame(
            [found] {
                QThreadPool::globalInstance()->start([found] {
                    found->addResult(!QMediaDevices::videoInputs().isEmpty());
                    found->finish();
                });
            },
            [found] {
                found->addResult(false);
                found->finish();
            });
        co_return co_await answer;
#endif
    }
};

CameraPermission*& installed() {
    static CameraPermission* p = nullptr;
    return p;
}
} // namespace

CameraPermission& CameraPermission::current() {
    static PlatformCameraPermission platform;
    return installed() ? *installed() : platform;
}

void CameraPermission::install(CameraPermission* permission) {
    installed() = permission;
}

#include "CameraPermission.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QCoro/QCoroFuture>
#include <QPromise>

#ifdef Q_OS_ANDROID
#include <QtCore/private/qandroidextras_p.h>
#endif

#include <QThreadPool>

#include <memory>

namespace {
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
        QPromise<bool> found;
        QFuture<bool> answer = found.future();
        found.start();
        // The application waits for its global pool before it goes, so the query never runs on
        // into the statics' destruction (a thread left running there hung the exit).
        QThreadPool::globalInstance()->start([found = std::make_shared<QPromise<bool>>(std::move(found))] {
            found->addResult(!QMediaDevices::videoInputs().isEmpty());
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

void CameraPermission::install(CameraPermission* permission) { installed() = permission; }

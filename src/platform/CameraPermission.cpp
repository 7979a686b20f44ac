#include "CameraPermission.h"

#include <QCameraDevice>
#include <QMediaDevices>

#ifdef Q_OS_ANDROID
#include <QCoro/QCoroFuture>
#include <QtCore/private/qandroidextras_p.h>
#endif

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
        co_return !QMediaDevices::videoInputs().isEmpty();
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

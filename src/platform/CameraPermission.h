#pragma once
// Whether the app may use a camera. Android asks the user; the desktop has no permission step,
// so there the answer is whether a camera exists at all.

#include <QCoro/QCoroTask>

class CameraPermission {
  public:
    virtual ~CameraPermission() = default;
    // Resolves once the user (or the platform) has answered; true when the camera may be used.
    virtual QCoro::Task<bool> request() = 0;

    // The installed one, or the platform's own when none was installed.
    static CameraPermission& current();
    // Tests put a stand-in here; nullptr goes back to the platform's.
    static void install(CameraPermission* permission);
};

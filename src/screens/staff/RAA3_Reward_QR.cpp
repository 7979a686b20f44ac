#include "RAA3_Reward_QR.h"

#include "CameraPermission.h"
#include "Navigator.h"
#include "RAA6_Kiosk_QR.h"
#include "Records.h"
#include "ScanCamera.h"
#include "ScreenOpening.h"
#include "UiRect.h"

#include <QGuiApplication>

namespace {
QCoro::Task<> askForCamera() {
    co_await CameraPermission::current().request();
}
} // namespace

void RAA3_Reward_QR::opening() {
    cameraTexture = find(QStringLiteral("cameraTexture"));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { OnApplicationPause(s != Qt::ApplicationActive); });
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    // As the kiosk does: the whole screen when tall, whatever its shape.
    const QPointF screen = ScreenOpening::screenSize(this);
    if (UiRect* r = find(QStringLiteral("CameraFrame")).rect())
        r->setSizeDelta(ScreenOpening::isTall() && screen.y() > 0 ? screen : QPointF(1080, 1080 * 16 / 9));
    if (!ScreenOpening::isTall()) cameraTexture.setProperty("letterbox", true); // whole, not cropped
    askForCamera();
    if (!ScreenOpening::requireSignedIn()) return;

    barcodeReader = new ScanCamera(QrDecoder::Formats::Scanning, QSize(1920, 1080), this);
    connect(barcodeReader, &ScanCamera::tick, this, &RAA3_Reward_QR::DecodeQR);
    connect(barcodeReader, &ScanCamera::decoded, this, &RAA3_Reward_QR::codeRead);
    barcodeReader->start(cameraTexture, RAA6_Kiosk_QR::kNoCamera);
}

void RAA3_Reward_QR::DecodeQR() {
    if (barcodeReader) barcodeReader->readOnce();
}

void RAA3_Reward_QR::codeRead(const QString& text) {
    // The first code ends the screen; a second answer already on its way finds no camera.
    if (!camera_settings::device) return;
    camera_settings::stopCamera();
    Reward_settings::reward_id = text;
    Navigator::open(QStringLiteral("RAA4_Reward_Batch"));
}

void RAA3_Reward_QR::Back_btn() {
    camera_settings::stopCamera();
    Navigator::open(QStringLiteral("RAA2_Select_Reward"));
}

void RAA3_Reward_QR::Home_btn() {
    camera_settings::stopCamera();
    ScreenOpening::openHome();
}

void RAA3_Reward_QR::OnApplicationPause(bool pause) {
    if (pause == appAway_) return;
    appAway_ = pause;
    if (barcodeReader) barcodeReader->appPaused(pause, RAA6_Kiosk_QR::kNoCameraOnResume);
}

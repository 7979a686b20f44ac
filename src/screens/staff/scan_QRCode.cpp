#include "scan_QRCode.h"

#include "CameraFeed.h"
#include "CameraPermission.h"
#include "CameraView.h"
#include "QrDecoder.h"

void scan_QRCode::start() {
    cameraTexture = find(QStringLiteral("cameraTexture"));
    txtQRcode = find(QStringLiteral("txtQRcode"));
    barcodeReader = new QrDecoder(QrDecoder::Formats::All, this);
    connect(barcodeReader, &QrDecoder::decoded, this, [this](const QString& text, bool found) {
        if (!found || !webCameraTexture || !webCameraTexture->isRunning()) return;
        webCameraTexture->stop();
        schedule_.stop();
        lastText = text;
        emit codeRead(text);
    });
    schedule_.setInterval(500);
    connect(&schedule_, &QTimer::timeout, this, &scan_QRCode::DecodeQR);
    begin();
}

QCoro::Task<> scan_QRCode::begin() {
    const QPointer<scan_QRCode> self(this);
    const bool granted = co_await CameraPermission::current().request();
    if (!self || !granted) co_return;
    const QList<CameraSource> sources = CameraSources::list();
    if (sources.isEmpty()) co_return;
    webCameraTexture = new CameraFeed(sources.first(), this);
    view_ = CameraView::attach(cameraTexture, webCameraTexture);
    connect(webCameraTexture, &CameraFeed::firstFrame, this, [this] {
        webCameraTexture->setPreviewResolution(QSize(800, 600));
        DecodeQR();
        schedule_.start();
    });
    webCameraTexture->start();
}

bool scan_QRCode::stopped() const {
    return !webCameraTexture || !webCameraTexture->isRunning();
}

void scan_QRCode::DecodeQR() {
    if (!webCameraTexture || !webCameraTexture->isRunning() || !webCameraTexture->hasFrame()) return;
    barcodeReader->decode(webCameraTexture->currentFrame());
}

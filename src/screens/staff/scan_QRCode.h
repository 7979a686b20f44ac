#pragma once
// A small stand-alone scanner element: it shows the first camera and stops it at the first
// code of any format. What becomes of the text is up to whoever carries it; it keeps the
// text in `lastText` and leaves `txtQRcode` alone.

#include "ElementScript.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>

class CameraFeed;
#include "CameraView.h"
class QrDecoder;

class scan_QRCode : public ElementScript {
    Q_OBJECT

  public:
    UiElement cameraTexture;
    UiElement txtQRcode;
    QPointer<CameraFeed> webCameraTexture;
    QrDecoder* barcodeReader = nullptr;
    QString lastText;
    bool stopped() const;

  public slots:
    void DecodeQR();

  signals:
    void codeRead(const QString& text);

  protected:
    void start() override;

  private:
    QCoro::Task<> begin();
    QTimer schedule_;
    QPointer<CameraView> view_;
};

#pragma once
// The QR reward: the camera reads one student's code and the staff reward page opens for it.

#include "ScreenScript.h"

class ScanCamera;

class RAA3_Reward_QR : public ScreenScript {
    Q_OBJECT

  public:
    UiElement cameraTexture;
    ScanCamera* barcodeReader = nullptr; // the decoder with its camera feed

    void opening() override;

  public slots:
    void DecodeQR();
    void Back_btn();
    void Home_btn();
    void OnApplicationPause(bool pause);

  private:
    void codeRead(const QString& text);
    bool appAway_ = false;
};

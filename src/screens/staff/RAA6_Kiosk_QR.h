#pragma once
// The kiosk: a live camera feed that reads students' codes one after another and sends each as
// a scan of the kiosk; a four-second feedback panel after each answer; leaving takes the pass
// code given at setup.

#include "ScreenScript.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

class KioskOffline;
class Kiosk_QR_ShowStarRegion;
class ScanCamera;

class RAA6_Kiosk_QR : public ScreenScript {
    Q_OBJECT

  public:
    // The kiosk state the setup hands over; lives until the process ends.
    static QString info;
    static QList<qint32> gemCounts;
    static QString passCode;
    static QString kioskId;

    UiElement cameraTexture;
    ScanCamera* barcodeReader = nullptr; // the decoder with its camera feed
    Kiosk_QR_ShowStarRegion* bottomShow = nullptr;
    UiElement FeedbackPanel;
    UiElement QuitPanel;
    QString SuccessSprite = QStringLiteral("Images/Kiosk/success");
    QString FailSprite = QStringLiteral("Images/Kiosk/fail");
    UiElement Second3;
    UiElement passcode;
    UiElement WrongPasscodeLabel;
    UiElement bottomShowInfo;
    UiElement FailMessage;
    bool paused = false;
    // Shown for a scan kept on the phone to be sent later (the deployment's offline queue).
    QString SavedSprite = QStringLiteral("Images/Kiosk/saved");
    KioskOffline* offline() const { return offline_; }

  public slots:
    // The offline queue's leave panel (defined with the queue, in KioskOffline.cpp).
    void KeepWaiting();
    void LeaveForLater();
    void ClearRefused();

  public:
    void opening() override;
    bool countdownRunning() const { return countdown_.isActive(); }
    bool scanInFlight() const { return scanning_; }
    bool feedbackHeld() const { return feedbackHeld_; }

    static const QString kNoCamera;
    static const QString kNoCameraOnResume;

  public slots:
    void DecodeQR();
    void clickOK();
    void Back_btn();
    void ClickCancel();
    void ClickConfirm();
    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool pause);

  private:
    void CallAPI(const QString& scannedCode);
    void ThreeSeconds();
    void showFeedback(bool success, const QString& failText);
    void showHeldFeedback();
    void countdownStep();

    QTimer countdown_;
    int secondsLeft_ = 0;
    bool appAway_ = false;
    bool scanning_ = false; // a scan request on its way: at most one at a time
    // An answer waiting behind the exit panel, its countdown not started: one panel at a time.
    bool feedbackHeld_ = false;
    QList<UiElement> noticesHeld_; // camera notices that came while the exit panel was open

    // The offline queue, when the deployment keeps scans.
    KioskOffline* offline_ = nullptr;
    bool keepForLater(const QString& scannedCode, const QString& key, const QString& readAt);
};

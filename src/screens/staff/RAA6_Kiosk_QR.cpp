#include "RAA6_Kiosk_QR.h"

#include "CameraPermission.h"
#include "KioskOffline.h"
#include "Kiosk_QR_ShowStarRegion.h"
#include "Language.h"
#include "Navigator.h"
#include "Records.h"
#include "Routine.h"
#include "ScanCamera.h"
#include "ScreenOpening.h"
#include "UiRect.h"

#include <QGuiApplication>

QString RAA6_Kiosk_QR::info;
QList<qint32> RAA6_Kiosk_QR::gemCounts;
QString RAA6_Kiosk_QR::passCode;
QString RAA6_Kiosk_QR::kioskId;
const QString RAA6_Kiosk_QR::kNoCamera =
    QStringLiteral("The camera cannot be found, please allow it to access your camera permissions.");
const QString RAA6_Kiosk_QR::kNoCameraOnResume =
    QStringLiteral("Can't find the camera, please allow it to access your camera permissions.");

namespace {
QCoro::Task<> askForCamera() {
    co_await CameraPermission::current().request();
}

// Tall: the whole screen, whatever its shape (a 20:9 phone is taller than 9:16); wide: the
// canvas width and a 9:16 height, overflowing the screen, where the picture is letterboxed in
// what the screen shows rather than cropped.
void sizeCameraFrame(const UiElement& frame, QPointF screen) {
    if (UiRect* r = frame.rect()) {
        const int w = 1080;
        r->setSizeDelta(ScreenOpening::isTall() && screen.y() > 0 ? screen : QPointF(w, w * 16 / 9));
    }
    if (!ScreenOpening::isTall()) frame.find(QStringLiteral("cameraTexture")).setProperty("letterbox", true);
}
} // namespace

void RAA6_Kiosk_QR::opening() {
    cameraTexture = find(QStringLiteral("cameraTexture"));
    FeedbackPanel = find(QStringLiteral("FeedbackPanel"));
    QuitPanel = find(QStringLiteral("QuitPanel"));
    Second3 = find(QStringLiteral("Second3"));
    passcode = find(QStringLiteral("passcode"));
    WrongPasscodeLabel = find(QStringLiteral("WrongPasscodeLabel"));
    bottomShowInfo = find(QStringLiteral("bottomShowInfo"));
    FailMessage = find(QStringLiteral("FailMessage"));
    bottomShow = find(QStringLiteral("bottomShow")).script<Kiosk_QR_ShowStarRegion>();
    countdown_.setInterval(1000);
    countdown_.setObjectName(QStringLiteral("countdown"));
    countdown_.setParent(this); // findable by tests, which step it instead of waiting
    connect(&countdown_, &QTimer::timeout, this, &RAA6_Kiosk_QR::countdownStep);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { OnApplicationPause(s != Qt::ApplicationActive); });

    ScreenOpening::checkVersion(this);
    sizeCameraFrame(find(QStringLiteral("CameraFrame")), ScreenOpening::screenSize(this));
    askForCamera();
    if (!ScreenOpening::requireSignedIn()) return;
    bottomShowInfo.setText(info);

    if (bottomShow) {
        bottomShow->startOnce();
        bottomShow->Gem.clear();
        bottomShow->GemName.clear();
        bottomShow->GemCount.clear();
        for (int i = 0; i < int(gemCounts.size()) && i < 5; ++i) {
            if (gemCounts[i] <= 0) continue;
            const QString key = user_info::gem_name[std::size_t(i)];
            bottomShow->Gem.append(user_info::gem_dict.value(key).gem_img);
            bottomShow->GemCount.append(gemCounts[i]);
            bottomShow->GemName.append(key);
        }
        bottomShow->SetItUpAfterSetParameters();
    }

    offline_ = KioskOffline::attach(this);

    barcodeReader = new ScanCamera(QrDecoder::Formats::Scanning, QSize(1920, 1080), this);
    connect(barcodeReader, &ScanCamera::tick, this, &RAA6_Kiosk_QR::DecodeQR);
    connect(barcodeReader, &ScanCamera::decoded, this, [this](const QString& text) {
        // A read that finishes after the kiosk paused (exit panel, an answer on its way) is dropped.
        if (paused || scanning_ || (offline_ && offline_->busy())) return;
        paused = true;
        CallAPI(text);
    });
    barcodeReader->start(cameraTexture, kNoCamera);
}

void RAA6_Kiosk_QR::DecodeQR() {
    if (paused || scanning_ || !barcodeReader || (offline_ && offline_->busy())) return;
    barcodeReader->readOnce();
}

void RAA6_Kiosk_QR::CallAPI(const QString& scannedCode) {
    RoutineSpec req = makeRequest(Endpoint::ScanKiosk, {{"teacher_user_id", user_info::user_id},
                                                        {"student_id", scannedCode},
                                                        {"school_id", user_info::school_id},
                                                        {"kiosk_id", kioskId},
                                                        {"lang", QStringLiteral("en")}});
    req.style = FailureStyle::KioskPanel;
    req.overlay = false;
    req.onFailureText = [this](const QString& text) { showFeedback(false, text); };
    req.expect = Expect{.result = ResultNeed::None};
    req.onGood = [this](const JsonNode&) { showFeedback(true, {}); };
    req.onRefused = [this](const JsonNode& envelope, const AnswerCheck&) {
        showFeedback(false, envelope["msg"].asText());
    };
    // The scan is over however it ended. After an unreadable answer `paused` stays set until
    // the exit panel's Cancel clears it.
    req.onSettled = [this] { scanning_ = false; };
    if (offline_) {
        // Sent with the key it would be kept under: should this answer be lost on its way back,
        // the scan sent again later is not awarded twice.
        const auto [key, readAt] = KioskQueue::stamp();
        req.form->AddField(QStringLiteral("scan_key"), key);
        req.form->AddField(QStringLiteral("scanned_at"), readAt);
        FailMessage.setProperty("saved", false);
        req.onNoAnswer = [this, scannedCode, key, readAt] { return keepForLater(scannedCode, key, readAt); };
        req.onAnswer = [this](const JsonNode&, const QString&) { offline_->networkBack(); };
    }
    scanning_ = true;
    runRoutine(this, std::move(req));
}

bool RAA6_Kiosk_QR::keepForLater(const QString& scannedCode, const QString& key, const QString& readAt) {
    if (!offline_->keep(scannedCode, key, readAt)) return false; // not kept: shown as the failure it is
    showFeedback(true, {});
    FailMessage.setText(Language::text(QStringLiteral("kiosk_saved")));
    FailMessage.setProperty("saved", true);
    FailMessage.setVisible(true);
    find(QStringLiteral("FeedbackPanel/BG/Icon")).setPicture(SavedSprite);
    return true;
}

void RAA6_Kiosk_QR::showFeedback(bool success, const QString& failText) {
    scanning_ = false;
    FailMessage.setVisible(!success);
    if (!success) FailMessage.setText(failText);
    find(QStringLiteral("FeedbackPanel/BG/Icon")).setPicture(success ? SuccessSprite : FailSprite);
    // One panel at a time: an answer that comes while the exit panel is open is held, its
    // countdown not yet started, until Cancel shows it.
    if (QuitPanel.isShown()) {
        feedbackHeld_ = true;
        FeedbackPanel.setVisible(false);
        return;
    }
    showHeldFeedback();
}

void RAA6_Kiosk_QR::showHeldFeedback() {
    feedbackHeld_ = false;
    ThreeSeconds();
    FeedbackPanel.setVisible(true);
    FeedbackPanel.setAsLastSibling();
}

void RAA6_Kiosk_QR::ThreeSeconds() {
    secondsLeft_ = 3;
    Second3.setText(QStringLiteral("Back in 3s..."));
    countdown_.start();
}

void RAA6_Kiosk_QR::countdownStep() {
    --secondsLeft_;
    if (secondsLeft_ >= 0) {
        Second3.setText(QStringLiteral("Back in %1s...").arg(secondsLeft_));
        return;
    }
    clickOK();
}

void RAA6_Kiosk_QR::clickOK() {
    // Reading resumes only with nothing else holding it: the exit panel, or a scan on its way.
    paused = QuitPanel.isShown() || scanning_;
    feedbackHeld_ = false;
    FeedbackPanel.setVisible(false);
    countdown_.stop();
}

void RAA6_Kiosk_QR::Back_btn() {
    paused = true;
    // The exit panel takes the feedback panel's place; the answer waits behind it, its
    // countdown stopped, and shows again for its full time after Cancel.
    if (FeedbackPanel.isShown()) {
        FeedbackPanel.setVisible(false);
        countdown_.stop();
        feedbackHeld_ = true;
    }
    QuitPanel.setVisible(true);
    QuitPanel.setAsLastSibling();
    WrongPasscodeLabel.setVisible(false);
    passcode.setText(QString());
}

void RAA6_Kiosk_QR::ClickCancel() {
    QuitPanel.setVisible(false);
    // A held answer is seen before reading resumes; a scan on its way keeps reading paused
    // until its answer has been shown.
    if (feedbackHeld_)
        showHeldFeedback();
    else
        paused = scanning_;
    for (const UiElement& notice : std::as_const(noticesHeld_))
        if (notice) {
            notice.setVisible(true);
            notice.setAsLastSibling();
        }
    noticesHeld_.clear();
}

void RAA6_Kiosk_QR::ClickConfirm() {
    if (passcode.text() != passCode) {
        WrongPasscodeLabel.setVisible(true);
        return;
    }
    if (offline_ && offline_->holdLeaving()) return; // scans wait: ask first
    camera_settings::stopCamera();
    Navigator::open(QStringLiteral("RAA5_Kiosk_Setup"));
}

void RAA6_Kiosk_QR::OnApplicationPause(bool pause) {
    if (pause == appAway_) return;
    appAway_ = pause;
    if (barcodeReader) barcodeReader->appPaused(pause, kNoCameraOnResume);
    // A camera notice that comes while the exit panel is open waits until the panel closes.
    if (!pause && QuitPanel.isShown())
        for (const UiElement& c : find(QStringLiteral("Background")).children())
            if (c.name() == QLatin1String("MessageBox") && c.isShown()) {
                c.setVisible(false);
                noticesHeld_.append(c);
            }
}

#include "ScanCamera.h"

#include "CameraView.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "Templates.h"

namespace {
bool& held() {
    static bool h = false;
    return h;
}
} // namespace

void ScanCamera::holdReading(bool h) {
    held() = h;
}
bool ScanCamera::readingHeld() {
    return held();
}

ScanCamera::ScanCamera(QrDecoder::Formats formats, QSize resolution, QObject* parent)
    : QObject(parent), decoder_(new QrDecoder(formats, this)), resolution_(resolution) {
    schedule_.setInterval(500);
    connect(&schedule_, &QTimer::timeout, this, &ScanCamera::tick);
    connect(decoder_, &QrDecoder::decoded, this, [this](const QString& text, bool found) {
        if (found && !held())
            emit decoded(text);
        else
            readWhenFree();
    });
}

ScanCamera::~ScanCamera() {
    if (feed_ && camera_settings::device == feed_.data()) camera_settings::device = nullptr;
}

void ScanCamera::showCameraNotice(const QString& text) {
    Navigator* n = Navigator::instance();
    const UiElement background = n ? n->currentRoot().find(QStringLiteral("Background")) : UiElement();
    const UiElement copy = Templates::instantiate(QStringLiteral("MessageBox"), background);
    if (auto* box = copy.script<MessageBox>()) {
        box->message = text;
        box->startOnce();
    }
}

bool ScanCamera::start(const UiElement& frame, const QString& noCameraText) {
    frame_ = frame;
    const QList<CameraSource> sources = CameraSources::list();
    if (sources.isEmpty()) {
        camera_settings::device = nullptr;
        showCameraNotice(noCameraText);
        return false;
    }
    delete feed_.data();
    feed_ = new CameraFeed(sources.first(), this);
    camera_settings::device = feed_;
    startFeed();
    return true;
}

void ScanCamera::startFeed() {
    schedule_.stop();
    if (!view_)
        view_ = CameraView::attach(frame_, feed_);
    else
        view_->setFeed(feed_);
    CameraFeed* feed = feed_;
    lastRead_ = 0;
    connect(feed, &CameraFeed::frameArrived, this, [this, feed] {
        if (feed == feed_) readWhenFree();
    });
    connect(feed, &CameraFeed::firstFrame, this, [this, feed] {
        if (feed != feed_) return;
        feed->setPreviewResolution(resolution_);
        emit tick();
        schedule_.start();
    });
    feed->start();
}

void ScanCamera::appPaused(bool paused, const QString& noCameraText) {
    if (!camera_settings::device) return;
    if (paused) {
        schedule_.stop();
        camera_settings::device->stop();
        return;
    }
    const QList<CameraSource> sources = CameraSources::list();
    if (sources.isEmpty()) {
        showCameraNotice(noCameraText);
        return;
    }
    // A new feed on the first camera: the old one may have lost its device while away.
    if (feed_ && camera_settings::device == feed_.data()) camera_settings::device = nullptr;
    feed_->deleteLater();
    feed_ = new CameraFeed(sources.first(), this);
    camera_settings::device = feed_;
    startFeed();
}

bool ScanCamera::readOnce() {
    if (held() || !feed_ || !feed_->isRunning() || !feed_->hasFrame()) return false;
    const quint64 count = feed_->frameCount();
    if (!decoder_->decode(feed_->currentFrame())) return false;
    lastRead_ = count;
    return true;
}

void ScanCamera::readWhenFree() {
    if (!schedule_.isActive() || decoder_->busy() || !feed_ || feed_->frameCount() == lastRead_) return;
    emit tick(); // the screen decides whether it reads now
}

#include "CameraFeed.h"

#include "FramePicture.h"

#include <QCamera>
#include <QCameraFormat>
#include <QElapsedTimer>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QThreadPool>
#include <QUrl>
#include <QVideoSink>

#include <atomic>
#include <cstdlib>

namespace {
QString& fileSource() {
    static QString f;
    return f;
}
bool& noCamera() {
    static bool n = false;
    return n;
}
constexpr qint64 kPictureEveryMs = 66; // about 15 pictures a second is plenty for a preview
} // namespace

// What the frame handler (on whatever thread the backend delivers on) and the picture worker
// share with the feed; kept alive by whoever still holds it.
struct CameraFeed::Shared {
    mutable QMutex lock;
    QVideoFrame frame;
    QImage picture;
    quint64 frames = 0;
    quint64 pictures = 0;
    std::atomic<bool> accepting{false};
    std::atomic<bool> converting{false};
    QElapsedTimer sincePicture;
};

QList<CameraSource> CameraSources::list() {
    if (noCamera()) return {};
    if (!fileSource().isEmpty())
        return {CameraSource{QStringLiteral("file"), QStringLiteral("Media file"), {}, fileSource()}};
    QList<CameraSource> out;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        out.append(CameraSource{QString::fromUtf8(d.id()), d.description(), d, {}});
    return out;
}

void CameraSources::useMediaFile(const QString& file) {
    fileSource() = file;
}
QString CameraSources::mediaFile() {
    return fileSource();
}
void CameraSources::setNoCamera(bool none) {
    noCamera() = none;
}

CameraFeed::CameraFeed(const CameraSource& source, QObject* parent)
    : QObject(parent), source_(source), shared_(std::make_shared<Shared>()), sink_(new QVideoSink(this)) {
    // Direct: the backend may deliver frames on its own thread; the handler only stores them.
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraFeed::onFrame, Qt::DirectConnection);
    if (source_.isFile()) {
        player_ = new QMediaPlayer(this);
        player_->setVideoSink(sink_);
        player_->setSource(QUrl::fromLocalFile(source_.file));
        connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia) emit framesEnded();
        });
    } else {
        camera_ = new QCamera(source_.device, this);
        session_ = new QMediaCaptureSession(this);
        session_->setCamera(camera_);
        session_->setVideoSink(sink_);
    }
}

CameraFeed::~CameraFeed() {
    shared_->accepting = false;
    if (camera_settings::device == this) camera_settings::device = nullptr;
    if (player_) player_->stop();
    if (camera_) camera_->stop();
}

void CameraFeed::start() {
    shared_->accepting = true;
    running_ = true;
    if (player_) {
        player_->stop();
        player_->play();
    }
    if (camera_) camera_->start();
}

void CameraFeed::stop() {
    shared_->accepting = false;
    running_ = false;
    if (player_) player_->pause();
    if (camera_) camera_->stop();
}

void CameraFeed::setPreviewResolution(QSize size) {
    if (!camera_) return;
    QCameraFormat best;
    qint64 bestScore = -1;
    for (const QCameraFormat& f : source_.device.videoFormats()) {
        const qint64 score = std::abs(qint64(f.resolution().width()) - size.width()) +
                             std::abs(qint64(f.resolution().height()) - size.height());
        if (bestScore < 0 || score < bestScore) {
            best = f;
            bestScore = score;
        }
    }
    if (!best.isNull()) camera_->setCameraFormat(best);
}

void CameraFeed::onFrame(const QVideoFrame& frame) {
    if (!frame.isValid() || !shared_->accepting) return;
    bool first = false;
    bool picture = false;
    {
        QMutexLocker l(&shared_->lock);
        shared_->frame = frame;
        first = shared_->frames++ == 0;
        if (!shared_->converting && (first || shared_->sincePicture.elapsed() >= kPictureEveryMs)) {
            shared_->converting = true;
            shared_->sincePicture.start();
            picture = true;
        }
    }
    if (picture) {
        // The preview picture is made on a pool thread so the UI thread only ever copies a pointer.
        QThreadPool::globalInstance()->start([shared = shared_, frame] {
            QImage img = framePicture(frame, 960);
            QMutexLocker l(&shared->lock);
            if (!img.isNull()) {
                shared->picture = std::move(img);
                ++shared->pictures;
            }
            shared->converting = false;
        });
    }
    if (first) QMetaObject::invokeMethod(this, &CameraFeed::firstFrame, Qt::QueuedConnection);
    emit frameArrived();
}

bool CameraFeed::hasFrame() const {
    return frameCount() > 0;
}

QVideoFrame CameraFeed::currentFrame() const {
    QMutexLocker l(&shared_->lock);
    return shared_->frame;
}

quint64 CameraFeed::frameCount() const {
    QMutexLocker l(&shared_->lock);
    return shared_->frames;
}

QImage CameraFeed::picture() const {
    QMutexLocker l(&shared_->lock);
    return shared_->picture;
}

quint64 CameraFeed::pictureGeneration() const {
    QMutexLocker l(&shared_->lock);
    return shared_->pictures;
}

#pragma once
// The camera pipeline of the scanning screens: a source (the first camera through
// QCamera + QMediaCaptureSession, or a media file played by QMediaPlayer for tests and demos)
// fills one QVideoSink; the feed keeps the newest frame for the decoder and a small picture of
// it for the screen, made off the UI thread.

#include "Records.h"

#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVideoFrame>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QVideoSink;

// One entry of the camera device list.
struct CameraSource {
    QString id;
    QString description;
    QCameraDevice device; // null for a media file
    QString file;         // the media file standing in for a camera, if any
    bool isFile() const { return !file.isEmpty(); }
};

class CameraSources {
  public:
    // The camera device list: the media file alone when one was set, else the platform's cameras.
    static QList<CameraSource> list();
    // `--camera-file`: every scanning screen then sees this file as its only camera.
    static void useMediaFile(const QString& file);
    static QString mediaFile();
    // Tests: a device without a camera.
    static void setNoCamera(bool none);
};

class CameraFeed : public QObject, public CameraDevice {
    Q_OBJECT

  public:
    explicit CameraFeed(const CameraSource& source, QObject* parent = nullptr);
    ~CameraFeed() override;

    void start();
    // The feed stops; the last frame and its picture stay.
    void stop() override;
    bool isRunning() const { return running_; }
    // Picks the camera format nearest to `size`; a media file keeps its own.
    void setPreviewResolution(QSize size);

    bool hasFrame() const;
    QVideoFrame currentFrame() const;
    quint64 frameCount() const;
    // A reduced colour picture of the newest frame, for showing; null before the first one.
    QImage picture() const;
    quint64 pictureGeneration() const;
    QVideoSink* sink() const { return sink_; }
    const CameraSource& source() const { return source_; }

  signals:
    void firstFrame();
    void framesEnded(); // a media file reached its end; its last frame stays
    // A new frame is in; from the thread that delivered it.
    void frameArrived();

  private:
    struct Shared;
    void onFrame(const QVideoFrame& frame);

    CameraSource source_;
    std::shared_ptr<Shared> shared_;
    QVideoSink* sink_ = nullptr;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QMediaPlayer* player_ = nullptr;
    bool running_ = false;
};

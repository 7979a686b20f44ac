#pragma once
// The camera feed start and the pause/resume rule the scanning screens share: first camera,
// a new feed into the camera frame, the preview size asked once the first image is in, and
// the decode schedule. Reading results arrive as `decoded`.
// The schedule reads at once, then the newest frame whenever the decoder is free and a frame it
// has not read is in (frames that come while it reads are skipped, never queued), and at least
// every 0.5 s.

#include "CameraFeed.h"
#include "QrDecoder.h"
#include "UiElement.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include "CameraView.h"

class ScanCamera : public QObject {
    Q_OBJECT

  public:
    ScanCamera(QrDecoder::Formats formats, QSize resolution, QObject* parent);
    ~ScanCamera() override;

    // `frame` is the element the picture fills. False, with the "MessageBox" dialog showing
    // `noCameraText`, when there is no camera.
    bool start(const UiElement& frame, const QString& noCameraText);
    // The app was sent away (true) or brought back (false).
    void appPaused(bool paused, const QString& noCameraText);

    // Hands the newest frame of a running feed to the decoder; false when nothing was read.
    bool readOnce();
    CameraFeed* feed() const { return feed_; }
    QrDecoder* decoder() const { return decoder_; }
    CameraView* view() const { return view_; }

    static void showCameraNotice(const QString& text);
    // While held, no scanning screen reads a code: the feeds run and are shown, nothing is
    // decoded, and a read already under way is dropped. For the screen tour, which pictures a
    // scanning screen before its code is read, however fast the decoder is.
    static void holdReading(bool held);
    static bool readingHeld();

  signals:
    void tick();                       // the decode schedule
    void decoded(const QString& text); // a code was read

  private:
    void startFeed();
    // The next read, when the schedule runs, the decoder is free and a new frame is in.
    void readWhenFree();

    QrDecoder* decoder_;
    QSize resolution_;
    UiElement frame_;
    QPointer<CameraFeed> feed_;
    QPointer<CameraView> view_;
    QTimer schedule_;
    quint64 lastRead_ = 0; // the feed's frame count at the last read handed over
};

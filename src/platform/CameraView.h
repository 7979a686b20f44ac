#pragma once
// Draws a camera feed's preview picture into an element of a screen, filling it and cutting
// off what overflows, as a camera preview does; or, when the element's `letterbox` property is
// true, whole inside the part of the element on screen. The picture is polled, so the backend's
// threads never touch the scene.

#include "UiElement.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>

class CameraFeed;

class CameraView : public QQuickPaintedItem {
    Q_OBJECT

  public:
    explicit CameraView(QQuickItem* parent = nullptr);
    // A view filling `host`, showing `feed` (which may change later, or be null).
    static CameraView* attach(QQuickItem* host, CameraFeed* feed);
    static CameraView* attach(const UiElement& host, CameraFeed* feed) { return attach(host.item(), feed); }
    void setFeed(CameraFeed* feed);
    // The picture drawn last; keeps the last frame after the feed stops or goes.
    QImage shown() const { return image_; }

    void paint(QPainter* painter) override;

  private:
    void poll();

    QPointer<CameraFeed> feed_;
    QImage image_;
    quint64 generation_ = 0;
    QTimer timer_;
};

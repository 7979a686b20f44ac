#pragma once
// The design canvas: 1080 units wide; its height follows the window's shape, and it is scaled to
// fill the window. A window wider than 3:4 (a desktop, a tablet on its side) shows the 3:4
// canvas centred at the largest size that fits, so nothing falls off the bottom.

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>

class QQuickWindow;

class DesignCanvas : public QQuickItem {
    Q_OBJECT

  public:
    static constexpr double kWidth = 1080;
    // Width over height of the wide layout; windows at most this wide fill by width.
    static constexpr double kWideRatio = 3.0 / 4.0;
    struct Placement {
        QSizeF size;    // canvas units
        double scale;   // window pixels per canvas unit
        QPointF offset; // window pixels
    };
    static Placement placement(QSizeF window);
    explicit DesignCanvas(QQuickWindow* window);

  private:
    void fit();
    QQuickWindow* window_;
};

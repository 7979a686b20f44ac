#include "DesignCanvas.h"

#include "Pictures.h"

#include <QQuickWindow>

DesignCanvas::DesignCanvas(QQuickWindow* window) : QQuickItem(window->contentItem()), window_(window) {
    setTransformOrigin(TopLeft);
    setClip(true);
    connect(window, &QWindow::widthChanged, this, &DesignCanvas::fit);
    connect(window, &QWindow::heightChanged, this, &DesignCanvas::fit);
    fit();
}

DesignCanvas::Placement DesignCanvas::placement(QSizeF window) {
    const double w = window.width() > 0 ? window.width() : 1;
    const double h = window.height() > 0 ? window.height() : 1;
    if (w / h <= kWideRatio) return {QSizeF(kWidth, kWidth * h / w), w / kWidth, QPointF(0, 0)};
    const double height = kWidth / kWideRatio;
    const double scale = h / height;
    return {QSizeF(kWidth, height), scale, QPointF((w - kWidth * scale) / 2, 0)};
}

void DesignCanvas::fit() {
    const Placement p = placement(QSizeF(window_->size()));
    setSize(p.size);
    setScale(p.scale);
    setPosition(p.offset);
    Pictures::setPixelScale(p.scale * window_->devicePixelRatio());
}

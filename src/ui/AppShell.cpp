#include "AppShell.h"

#include "Navigator.h"
#include "Pictures.h"
#include "TapEndsEditing.h"

#include <QColor>
#include <QQmlEngine>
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

AppShell::AppShell(QSize windowSize)
    : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    engine_->addImportPath(QStringLiteral("qrc:/"));
    window_->resize(windowSize);
    // The page colour of the style, so the sides beside a centred canvas look like the page.
    window_->setColor(QColor(0xFB, 0xF7, 0xF0));
    canvas_ = new DesignCanvas(window_.get());
    new TapEndsEditing(window_.get());
    navigator_ = std::make_unique<Navigator>(engine_.get(), canvas_);
}

AppShell::~AppShell() {
    // Screens go before the canvas and the engine they were built with.
    navigator_.reset();
    window_.reset();
}

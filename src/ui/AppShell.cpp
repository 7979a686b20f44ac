#include "AppShell.h"

#include "Navigator.h"
#include "Pictures.h"

#include <QQmlEngine>
#include <QQuickWindow>

DesignCanvas::DesignCanvas(QQuickWindow* window) : QQuickItem(window->contentItem()), window_(window) {
    setTransformOrigin(TopLeft);
    setClip(true);
    connect(window, &QWindow::widthChanged, this, &DesignCanvas::fit);
    connect(window, &QWindow::heightChanged, this, &DesignCanvas::fit);
    fit();
}

void DesignCanvas::fit() {
    const double w = window_->width() > 0 ? window_->width() : 1;
    setSize(QSizeF(kWidth, kWidth * window_->height() / w));
    setScale(w / kWidth);
    Pictures::setPixelScale(w / kWidth * window_->devicePixelRatio());
}

AppShell::AppShell(QSize windowSize)
    : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    engine_->addImportPath(QStringLiteral("qrc:/"));
    window_->resize(windowSize);
    window_->setColor(Qt::white);
    canvas_ = new DesignCanvas(window_.get());
    navigator_ = std::make_unique<Navigator>(engine_.get(), canvas_);
}

AppShell::~AppShell() {
    // Screens go before the canvas and the engine they were built with.
    navigator_.reset();
    window_.reset();
}

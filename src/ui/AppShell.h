#pragma once
// The window, the QML engine, the design canvas and the navigator, wired together.

#include "DesignCanvas.h"

#include <QSize>

#include <memory>

class Navigator;
class QQmlEngine;
class QQuickWindow;

class AppShell {
  public:
    explicit AppShell(QSize windowSize);
    ~AppShell();
    QQuickWindow& window() { return *window_; }
    QQmlEngine& engine() { return *engine_; }
    Navigator& navigator() { return *navigator_; }
    DesignCanvas& canvas() { return *canvas_; }

  private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    DesignCanvas* canvas_;
    std::unique_ptr<Navigator> navigator_;
};

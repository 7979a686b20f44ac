#pragma once
// The window, the QML engine, the design canvas and the navigator, wired together.
// The canvas is 1080 units wide; its height follows the window's shape, and it is scaled to
// fill the window.

#include <QQuickItem>
#include <QSize>

#include <memory>

class Navigator;
class QQmlEngine;
class QQuickWindow;

class DesignCanvas : public QQuickItem {
    Q_OBJECT

public:
    static constexpr double kWidth = 1080;
    explicit DesignCanvas(QQuickWindow* window);

private:
    void fit();
    QQuickWindow* window_;
};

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

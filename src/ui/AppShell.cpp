#include "AppShell.h"

#include "AccessibleExtents.h"
#include "Navigator.h"
#include "TapEndsEditing.h"

#include <QColor>
#include <QQmlEngine>
#include <QQuickWindow>

AppShell::AppShell(QSize windowSize)
    : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    engine_->addImportPath(QStringLiteral("qrc:/"));
    window_->resize(windowSize);
    // The page colour of the style, so the sides beside a centred canvas look like the page.
    window_->setColor(QColor(0xFB, 0xF7, 0xF0));
    AccessibleExtents::install();
    canvas_ = new DesignCanvas(window_.get());
    new TapEndsEditing(window_.get());
    navigator_ = std::make_unique<Navigator>(engine_.get(), canvas_);
    // Qt Quick puts its own factory in front when its module first loads, with the first screen.
    QObject::connect(navigator_.get(), &Navigator::screenOpened, window_.get(), [] { AccessibleExtents::install(); });
}

AppShell::~AppShell() {
    // Screens go before the canvas and the engine they were built with.
    navigator_.reset();
    window_.reset();
}

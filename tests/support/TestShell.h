#pragma once
// A window with the real shell for screen tests: open screens through the navigator, find
// elements by name, save PNGs of what the window shows into $SG_TEST_OUTPUT.

#include "AppShell.h"
#include "Navigator.h"
#include "UiElement.h"

#include <QSize>
#include <QString>

class QQuickWindow;

class TestShell {
  public:
    // Registers the screens (once per process), sets user_info::Aspect_ratio from the shape as
    // the login screen would, and shows the window offscreen.
    explicit TestShell(QSize windowSize = QSize(540, 960));
    // Lets the overlay closes still waiting out their delay end, so that no routine is left
    // suspended when the test process ends.
    ~TestShell();

    AppShell& shell() { return shell_; }
    Navigator& navigator() { return shell_.navigator(); }
    QQuickWindow& window() { return shell_.window(); }

    // Opens `name` and waits until it is open; false if it did not open.
    bool open(const QString& name);
    // Waits until the navigator has switched to `name` (after a button asked for it).
    bool waitFor(const QString& name);
    UiElement find(const QString& path) const;
    // A press and release at the middle of the element, as a finger would; false when the
    // element is not shown.
    bool tap(const UiElement& element);
    // Taps the text field in `element` (or the element itself), selects what it holds and types
    // `text` key by key; false when no field took the keys.
    bool typeInto(const UiElement& element, const QString& text);
    // Saves the window as <SG_TEST_OUTPUT>/<fileName>.png; returns the path, empty on failure.
    QString savePng(const QString& fileName);

  private:
    AppShell shell_;
};

// Saves any window the same way.
QString saveWindowPng(QQuickWindow& window, const QString& fileName);

#pragma once
// Times one screen opening: from the navigator's request to its screenOpened signal, and on to
// the next frame the window puts out.

#include <QString>

class Navigator;
class QQuickWindow;

struct OpenTiming {
    bool opened = false;
    bool framed = false;
    double openMs = 0;  // request to screenOpened
    double frameMs = 0; // request to the first frame after screenOpened
    // The UI thread's own processor time over the same two spans: what the opening costs, less
    // the waiting for a processor that a busy machine adds to the clock times.
    double openCpuMs = 0;
    double frameCpuMs = 0;
};

// Waits at most `limitMs` for the screen to open and as long again for the frame.
OpenTiming timeOpening(Navigator& navigator, QQuickWindow& window, const QString& name, int limitMs);

#pragma once
// For the start-up benchmark: with SCHOOLGEMS_FIRST_FRAME_PROBE set, the first frame a window
// puts out prints one line, "FIRST_FRAME rss_kib=N", with the process's resident memory then.
// Header-only, so a bare Qt Quick program can report the same way.

#include <QQuickWindow>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace FirstFrameProbe {
inline long residentKib() {
    long kib = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(f);
    }
    return kib;
}

inline void watch(QQuickWindow& window) {
    if (qEnvironmentVariableIsEmpty("SCHOOLGEMS_FIRST_FRAME_PROBE")) return;
    // Direct: the render thread (where there is one) says when the frame is out.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            static bool said = false;
            if (said) return;
            said = true;
            std::printf("FIRST_FRAME rss_kib=%ld\n", residentKib());
            std::fflush(stdout);
        },
        Qt::DirectConnection);
}
} // namespace FirstFrameProbe

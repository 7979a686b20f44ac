#pragma once
// The two window shapes the screens are drawn for, and the canvas each one shows.

#include <QSize>
#include <QString>
#include <QTest>

// The design canvas a window of this size shows: the tall one below the same width-to-height
// ratio at which TestShell sets the aspect ratio.
inline QString canvasName(const QSize& s) {
    return double(s.width()) / s.height() < 0.65 ? QStringLiteral("Canvas_9_16") : QStringLiteral("Canvas_3_4");
}

// The `window` column of a test run at both shapes, one row each.
inline void bothShapes(const QSize& tall, const QSize& wide) {
    QTest::addColumn<QSize>("window");
    QTest::newRow("tall") << tall;
    QTest::newRow("wide") << wide;
}

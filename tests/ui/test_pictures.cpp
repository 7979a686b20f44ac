// Pictures are drawn at the pixel size they take on screen: never blurred by an upscale, never
// drawn at many times the pixels they fill.

#include "AppShell.h"
#include "Pictures.h"
#include "TestShell.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

class TestPictures : public QObject {
    Q_OBJECT

  private slots:
    void pixelSizeSteps_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("units");
        QTest::addColumn<int>("pixels");
        QTest::newRow("no size") << 1.0 << 0.0 << 0;
        QTest::newRow("negative") << 1.0 << -5.0 << 0;
        QTest::newRow("below the first step") << 1.0 << 3.0 << 16;
        QTest::newRow("on a step") << 1.0 << 64.0 << 64;
        QTest::newRow("just above a step") << 1.0 << 64.5 << 96;
        QTest::newRow("half scale") << 0.5 << 200.0 << 128;
        QTest::newRow("high density") << 2.0 << 100.0 << 256;
        QTest::newRow("huge is bounded") << 1.0 << 1e12 << 8192;
    }
    void pixelSizeSteps() {
        QFETCH(double, scale);
        QFETCH(double, units);
        QFETCH(int, pixels);
        const double before = Pictures::pixelScale();
        Pictures::setPixelScale(scale);
        QCOMPARE(Pictures().pixelSize(units), pixels);
        Pictures::setPixelScale(before);
    }

    void drawnAtScreenSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("540 wide") << QSize(540, 960);
        QTest::newRow("1080 wide") << QSize(1080, 1920);
        QTest::newRow("768 wide") << QSize(768, 1024);
        QTest::newRow("landscape, centred") << QSize(1280, 720);
    }
    void drawnAtScreenSize() {
        QFETCH(QSize, window);
        TestShell t(window);
        QVERIFY(t.open(QStringLiteral("Shell_Preview")));
        const double scale = DesignCanvas::placement(QSizeF(window)).scale;
        int checked = 0;
        QList<QQuickItem*> items{t.window().contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i)
            items.append(items[i]->childItems());
        for (QQuickItem* img : items) {
            if (!img->inherits("QQuickImage") || img->property("source").toUrl().isEmpty() || img->width() <= 0)
                continue;
            QTRY_COMPARE(img->property("status").toInt(), 1); // Image.Ready
            const double onScreen = std::max(img->width(), img->height()) * scale;
            const QSize drawn = img->property("sourceSize").toSize();
            const int longest = std::max(drawn.width(), drawn.height());
            QVERIFY2(longest >= onScreen - 0.5, qPrintable(QStringLiteral("%1 px for %2").arg(longest).arg(onScreen)));
            QVERIFY2(longest <= std::max(16.0, onScreen * 1.5 + 1),
                     qPrintable(QStringLiteral("%1 px for %2").arg(longest).arg(onScreen)));
            ++checked;
        }
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"

// Any window shape: phone shapes fill by width as before; wider windows show the 3:4 canvas
// centred at the largest size that fits; a resize re-lays the open screen out in place.

#include "AppShell.h"
#include "Navigator.h"
#include "ScreenRegistry.h"
#include "ScreenScript.h"
#include "UiElement.h"

#include <QQuickWindow>
#include <QTest>

namespace {
class Blank : public ScreenScript {
    void opening() override {}
};
} // namespace

class TestWindowShape : public QObject {
    Q_OBJECT

  private slots:
    void placement_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("canvasHeight");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offsetX");
        QTest::newRow("phone 9:16") << QSize(540, 960) << 1920.0 << 0.5 << 0.0;
        QTest::newRow("tall phone") << QSize(1080, 2400) << 2400.0 << 1.0 << 0.0;
        QTest::newRow("tablet 3:4") << QSize(768, 1024) << 1440.0 << 768.0 / 1080 << 0.0;
        QTest::newRow("desktop 4:3") << QSize(1024, 768) << 1440.0 << 768.0 / 1440 << (1024 - 1080 * 768.0 / 1440) / 2;
        QTest::newRow("desktop 16:9") << QSize(1920, 1080) << 1440.0 << 0.75 << (1920 - 810) / 2.0;
        QTest::newRow("square") << QSize(800, 800) << 1440.0 << 800.0 / 1440 << (800 - 600) / 2.0;
    }
    void placement() {
        QFETCH(QSize, window);
        QFETCH(double, canvasHeight);
        QFETCH(double, scale);
        QFETCH(double, offsetX);
        const DesignCanvas::Placement p = DesignCanvas::placement(QSizeF(window));
        QCOMPARE(p.size.width(), 1080.0);
        QCOMPARE(p.size.height(), canvasHeight);
        QCOMPARE(p.scale, scale);
        QCOMPARE(p.offset.x(), offsetX);
        QCOMPARE(p.offset.y(), 0.0);
        // Nothing of the canvas falls outside the window.
        QVERIFY(p.offset.x() + p.size.width() * p.scale <= window.width() + 1e-9);
        QVERIFY(p.size.height() * p.scale <= window.height() + 1e-9);
    }

    void resizeKeepsTheScreenOpen() {
        ScreenRegistry::add<Blank>(QStringLiteral("T_Blank"),
                                   QUrl(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml")));
        AppShell shell(QSize(540, 960));
        shell.window().show();
        QVERIFY(Navigator::open(QStringLiteral("T_Blank")));
        QTRY_COMPARE(shell.navigator().currentName(), QStringLiteral("T_Blank"));
        ScreenScript* script = shell.navigator().currentScript();
        QQuickItem* root = shell.navigator().currentRoot().item();
        QCOMPARE(root->height(), 1920.0);

        shell.window().resize(1024, 768);
        QTRY_COMPARE(root->height(), 1440.0);
        QCOMPARE(shell.navigator().currentScript(), script);
        QCOMPARE(shell.canvas().x(), (1024 - 1080 * 768.0 / 1440) / 2);
        shell.window().resize(540, 960);
        QTRY_COMPARE(root->height(), 1920.0);
        QCOMPARE(shell.canvas().x(), 0.0);
    }
};

QTEST_MAIN(TestWindowShape)
#include "test_window_shape.moc"

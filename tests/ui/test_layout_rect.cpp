// Layout rectangles against hand-worked numbers: parent 1000 x 2000 design units, y up in the
// rectangle, y down in Qt Quick.

#include "UiRect.h"

#include <QQuickItem>
#include <QTest>

class TestLayoutRect : public QObject {
    Q_OBJECT

  private slots:
    void geometry_data();
    void geometry();
    void setOffsets_data();
    void setOffsets();
    void followsParent();
    void scalesAroundPivot();
    void madeLaterKeepsPlace();
};

void TestLayoutRect::geometry_data() {
    QTest::addColumn<QPointF>("anchorMin");
    QTest::addColumn<QPointF>("anchorMax");
    QTest::addColumn<QPointF>("pivot");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPointF>("sizeDelta");
    QTest::addColumn<QRectF>("expected"); // Qt Quick x, y, width, height
    QTest::addColumn<QPointF>("offsetMin");
    QTest::addColumn<QPointF>("offsetMax");

    QTest::newRow("centred box") << QPointF(0.5, 0.5) << QPointF(0.5, 0.5) << QPointF(0.5, 0.5) << QPointF(0, 0)
                                 << QPointF(200, 100) << QRectF(400, 950, 200, 100) << QPointF(-100, -50)
                                 << QPointF(100, 50);
    QTest::newRow("stretched, top cut 150")
        << QPointF(0, 0) << QPointF(1, 1) << QPointF(0.5, 0.5) << QPointF(0, -75) << QPointF(0, -150)
        << QRectF(0, 150, 1000, 1850) << QPointF(0, 0) << QPointF(0, -150);
    QTest::newRow("top bar") << QPointF(0, 1) << QPointF(1, 1) << QPointF(0.5, 1) << QPointF(0, 0) << QPointF(0, 300)
                             << QRectF(0, 0, 1000, 300) << QPointF(0, -300) << QPointF(0, 0);
    QTest::newRow("lower left") << QPointF(0, 0) << QPointF(0, 0) << QPointF(0, 0) << QPointF(30, 40)
                                << QPointF(100, 50) << QRectF(30, 1910, 100, 50) << QPointF(30, 40) << QPointF(130, 90);
    QTest::newRow("third row of a list") << QPointF(0, 1) << QPointF(1, 1) << QPointF(0.5, 1) << QPointF(0, -1160)
                                         << QPointF(-40, 500) << QRectF(20, 1160, 960, 500) << QPointF(20, -1660)
                                         << QPointF(-20, -1160);
    QTest::newRow("middle band, right pivot")
        << QPointF(0.2, 0.5) << QPointF(0.8, 0.5) << QPointF(1, 0.5) << QPointF(-10, 0) << QPointF(20, 60)
        << QRectF(170, 970, 620, 60) << QPointF(-30, -30) << QPointF(-10, 30);
}

void TestLayoutRect::geometry() {
    QFETCH(QPointF, anchorMin);
    QFETCH(QPointF, anchorMax);
    QFETCH(QPointF, pivot);
    QFETCH(QPointF, position);
    QFETCH(QPointF, sizeDelta);
    QFETCH(QRectF, expected);
    QFETCH(QPointF, offsetMin);
    QFETCH(QPointF, offsetMax);

    QQuickItem parent;
    parent.setSize(QSizeF(1000, 2000));
    QQuickItem child(&parent);
    UiRect* r = UiRect::of(&child);
    r->setAnchorMin(anchorMin);
    r->setAnchorMax(anchorMax);
    r->setPivot(pivot);
    r->setAnchoredPosition(position);
    r->setSizeDelta(sizeDelta);

    QCOMPARE(QRectF(child.x(), child.y(), child.width(), child.height()), expected);
    QCOMPARE(r->size(), QPointF(expected.width(), expected.height()));
    QCOMPARE(r->offsetMin(), offsetMin);
    QCOMPARE(r->offsetMax(), offsetMax);
}

void TestLayoutRect::setOffsets_data() {
    QTest::addColumn<QPointF>("pivot");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPointF>("sizeDelta");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QPointF>("value");
    QTest::addColumn<QPointF>("newPosition");
    QTest::addColumn<QPointF>("newSizeDelta");

    QTest::newRow("lower to 0, centre pivot") << QPointF(0.5, 0.5) << QPointF(0, 0) << QPointF(100, 100) << true
                                              << QPointF(0, 0) << QPointF(25, 25) << QPointF(50, 50);
    QTest::newRow("upper to (0,-150), stretched") << QPointF(0.5, 0.5) << QPointF(0, 0) << QPointF(0, 0) << false
                                                  << QPointF(0, -150) << QPointF(0, -75) << QPointF(0, -150);
    QTest::newRow("upper to (0,150), top-left pivot") << QPointF(0, 1) << QPointF(10, -20) << QPointF(200, 100) << false
                                                      << QPointF(0, 150) << QPointF(10, 150) << QPointF(-10, 270);
    QTest::newRow("lower to 0, top pivot") << QPointF(0.5, 1) << QPointF(0, -580) << QPointF(0, 400) << true
                                           << QPointF(0, 0) << QPointF(0, -580) << QPointF(0, -580);
}

void TestLayoutRect::setOffsets() {
    QFETCH(QPointF, pivot);
    QFETCH(QPointF, position);
    QFETCH(QPointF, sizeDelta);
    QFETCH(bool, lower);
    QFETCH(QPointF, value);
    QFETCH(QPointF, newPosition);
    QFETCH(QPointF, newSizeDelta);

    QQuickItem parent;
    parent.setSize(QSizeF(1000, 2000));
    QQuickItem child(&parent);
    UiRect* r = UiRect::of(&child);
    r->setPivot(pivot);
    r->setAnchoredPosition(position);
    r->setSizeDelta(sizeDelta);
    const QPointF otherBefore = lower ? r->offsetMax() : r->offsetMin();
    if (lower)
        r->setOffsetMin(value);
    else
        r->setOffsetMax(value);

    QCOMPARE(r->anchoredPosition(), newPosition);
    QCOMPARE(r->sizeDelta(), newSizeDelta);
    QCOMPARE(lower ? r->offsetMin() : r->offsetMax(), value);
    QCOMPARE(lower ? r->offsetMax() : r->offsetMin(), otherBefore); // the other edge stays
}

void TestLayoutRect::followsParent() {
    QQuickItem parent;
    parent.setSize(QSizeF(1080, 1920));
    QQuickItem child(&parent);
    UiRect* r = UiRect::of(&child);
    r->setAnchorMin(QPointF(0, 1));
    r->setAnchorMax(QPointF(1, 1));
    r->setPivot(QPointF(0.5, 1));
    r->setAnchoredPosition(QPointF(0, -100));
    r->setSizeDelta(QPointF(0, 200));
    QCOMPARE(child.y(), 100.0);
    parent.setSize(QSizeF(1080, 1440)); // the wide shape: still 100 below the top, full width
    QCOMPARE(child.y(), 100.0);
    parent.setWidth(900);
    QCOMPARE(child.width(), 900.0);

    QQuickItem other;
    other.setSize(QSizeF(500, 500));
    child.setParentItem(&other);
    QCOMPARE(child.width(), 500.0);
    QCOMPARE(child.y(), 100.0);
}

void TestLayoutRect::scalesAroundPivot() {
    QQuickItem parent;
    parent.setSize(QSizeF(1000, 2000));
    QQuickItem child(&parent);
    UiRect* r = UiRect::of(&child);
    r->setAnchorMin(QPointF(0, 0));
    r->setAnchorMax(QPointF(0, 0));
    r->setPivot(QPointF(0, 0));
    r->setAnchoredPosition(QPointF(30, 40));
    r->setSizeDelta(QPointF(100, 50));
    r->setScale(QVector3D(0.5, 0.5, 1));
    // The pivot (lower left, at y 1960 in Qt terms) stays put; the rest shrinks towards it.
    const QRectF onParent = child.mapRectToItem(&parent, QRectF(0, 0, child.width(), child.height()));
    QCOMPARE(onParent, QRectF(30, 1935, 50, 25));
}

void TestLayoutRect::madeLaterKeepsPlace() {
    QQuickItem parent;
    parent.setSize(QSizeF(1000, 2000));
    QQuickItem child(&parent);
    child.setX(12);
    child.setY(34);
    child.setSize(QSizeF(56, 78));
    UiRect* r = UiRect::of(&child);
    QCOMPARE(QRectF(child.x(), child.y(), child.width(), child.height()), QRectF(12, 34, 56, 78));
    QCOMPARE(r->sizeDelta(), QPointF(56, 78));
    QCOMPARE(UiRect::of(&child), r);
}

QTEST_MAIN(TestLayoutRect)
#include "test_layout_rect.moc"

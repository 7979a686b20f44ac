#pragma once
// The layout rectangle of an element: anchors and pivot as fractions of the parent (y up,
// (0,0) = lower left), anchored position, size delta and scale, in design units. It owns the
// item's x, y, width, height and scale, and follows the parent's size.

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class UiRect : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Rect)
    QML_UNCREATABLE("Rect is an attached property")
    QML_ATTACHED(UiRect)
    Q_PROPERTY(QPointF anchorMin READ anchorMin WRITE setAnchorMin NOTIFY changed)
    Q_PROPERTY(QPointF anchorMax READ anchorMax WRITE setAnchorMax NOTIFY changed)
    Q_PROPERTY(QPointF pivot READ pivot WRITE setPivot NOTIFY changed)
    Q_PROPERTY(QPointF anchoredPosition READ anchoredPosition WRITE setAnchoredPosition NOTIFY changed)
    Q_PROPERTY(QPointF sizeDelta READ sizeDelta WRITE setSizeDelta NOTIFY changed)
    Q_PROPERTY(QVector3D scale READ scale WRITE setScale NOTIFY changed)
    Q_PROPERTY(QPointF offsetMin READ offsetMin WRITE setOffsetMin NOTIFY changed)
    Q_PROPERTY(QPointF offsetMax READ offsetMax WRITE setOffsetMax NOTIFY changed)
    Q_PROPERTY(QPointF size READ size NOTIFY changed)

  public:
    explicit UiRect(QQuickItem* item);
    static UiRect* qmlAttachedProperties(QObject* object);
    // The item's rectangle; one made here for an item the design left without one keeps the
    // item where it is, pinned to the parent's top left corner.
    static UiRect* of(QQuickItem* item);

    QPointF anchorMin() const { return anchorMin_; }
    QPointF anchorMax() const { return anchorMax_; }
    QPointF pivot() const { return pivot_; }
    QPointF anchoredPosition() const { return anchoredPosition_; }
    QPointF sizeDelta() const { return sizeDelta_; }
    QVector3D scale() const { return scale_; }
    QPointF offsetMin() const;
    QPointF offsetMax() const;
    // Size of the layout rectangle: parent size * (anchorMax - anchorMin) + sizeDelta.
    QPointF size() const;
    QPointF parentSize() const;

    void setAnchorMin(QPointF v);
    void setAnchorMax(QPointF v);
    void setPivot(QPointF v);
    void setAnchoredPosition(QPointF v);
    void setSizeDelta(QPointF v);
    void setScale(QVector3D v);
    void setOffsetMin(QPointF v);
    void setOffsetMax(QPointF v);

  signals:
    void changed();

  private:
    void update();
    void follow(QQuickItem* parent);

    QQuickItem* item_;
    QPointer<QQuickItem> parent_;
    QMetaObject::Connection widthConn_, heightConn_;
    QPointF anchorMin_{0.5, 0.5};
    QPointF anchorMax_{0.5, 0.5};
    QPointF pivot_{0.5, 0.5};
    QPointF anchoredPosition_{0, 0};
    QPointF sizeDelta_{100, 100};
    QVector3D scale_{1, 1, 1};
};

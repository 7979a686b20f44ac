#include "UiRect.h"

#include <QQuickItem>

#include <algorithm>

namespace {
QPointF mul(QPointF a, QPointF b) {
    return {a.x() * b.x(), a.y() * b.y()};
}
} // namespace

UiRect::UiRect(QQuickItem* item) : QObject(item), item_(item) {
    connect(item, &QQuickItem::parentChanged, this, [this](QQuickItem* p) { follow(p); });
    follow(item->parentItem());
}

UiRect* UiRect::qmlAttachedProperties(QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return nullptr;
    if (auto* r = item->findChild<UiRect*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    return new UiRect(item);
}

UiRect* UiRect::of(QQuickItem* item) {
    if (!item) return nullptr;
    // A child, so it is found whether the design or a script made it.
    if (auto* r = item->findChild<UiRect*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    const QRectF g(item->x(), item->y(), item->width(), item->height());
    auto* r = new UiRect(item);
    r->anchorMin_ = r->anchorMax_ = r->pivot_ = QPointF(0, 1);
    r->anchoredPosition_ = QPointF(g.x(), -g.y());
    r->sizeDelta_ = QPointF(g.width(), g.height());
    r->scale_ = QVector3D(float(item->scale()), float(item->scale()), 1);
    r->update();
    return r;
}

QPointF UiRect::parentSize() const {
    return parent_ ? QPointF(parent_->width(), parent_->height()) : QPointF(0, 0);
}

QPointF UiRect::size() const {
    return mul(parentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

QPointF UiRect::offsetMin() const {
    return anchoredPosition_ - mul(sizeDelta_, pivot_);
}

QPointF UiRect::offsetMax() const {
    return anchoredPosition_ + mul(sizeDelta_, QPointF(1, 1) - pivot_);
}

void UiRect::setAnchorMin(QPointF v) {
    anchorMin_ = v;
    update();
}
void UiRect::setAnchorMax(QPointF v) {
    anchorMax_ = v;
    update();
}
void UiRect::setPivot(QPointF v) {
    pivot_ = v;
    update();
}
void UiRect::setAnchoredPosition(QPointF v) {
    anchoredPosition_ = v;
    update();
}
void UiRect::setSizeDelta(QPointF v) {
    sizeDelta_ = v;
    update();
}
void UiRect::setScale(QVector3D v) {
    scale_ = v;
    update();
}

void UiRect::setOffsetMin(QPointF v) {
    const QPointF d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += mul(d, QPointF(1, 1) - pivot_);
    update();
}

void UiRect::setOffsetMax(QPointF v) {
    const QPointF d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += mul(d, pivot_);
    update();
}

void UiRect::follow(QQuickItem* parent) {
    disconnect(widthConn_);
    disconnect(heightConn_);
    parent_ = parent;
    if (parent) {
        widthConn_ = connect(parent, &QQuickItem::widthChanged, this, &UiRect::update);
        heightConn_ = connect(parent, &QQuickItem::heightChanged, this, &UiRect::update);
    }
    update();
}

// Qt Quick measures y downwards from the parent's top, so the top edge (y up: parent height
// minus the rectangle's upper edge) becomes the item's y. Scaling is about the top left
// corner, shifted so that the pivot stays where it is.
void UiRect::update() {
    if (parent_) {
        const QPointF p = parentSize();
        const QPointF s = size();
        const QPointF lower = mul(p, anchorMin_) + offsetMin();
        // Qt Quick items scale uniformly; the designs only use equal x and y scales.
        const double k = scale_.x();
        const QPointF pivotDown(pivot_.x() * s.x(), (1 - pivot_.y()) * s.y());
        item_->setTransformOrigin(QQuickItem::TopLeft);
        item_->setX(lower.x() + pivotDown.x() * (1 - k));
        item_->setY(p.y() - (lower.y() + s.y()) + pivotDown.y() * (1 - k));
        item_->setSize(QSizeF(std::max(0.0, s.x()), std::max(0.0, s.y())));
        item_->setScale(k);
    }
    emit changed();
}

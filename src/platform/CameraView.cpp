#include "CameraView.h"

#include "CameraFeed.h"

#include <QPainter>

CameraView::CameraView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setObjectName(QStringLiteral("CameraView"));
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &CameraView::poll);
    timer_.start();
}

CameraView* CameraView::attach(QQuickItem* host, CameraFeed* feed) {
    if (!host) return nullptr;
    auto* v = new CameraView(host);
    v->setSize(host->size());
    v->setZ(-1); // under the screen's own frame and texts
    connect(host, &QQuickItem::widthChanged, v, [v, host] { v->setWidth(host->width()); });
    connect(host, &QQuickItem::heightChanged, v, [v, host] { v->setHeight(host->height()); });
    v->setFeed(feed);
    return v;
}

void CameraView::setFeed(CameraFeed* feed) {
    feed_ = feed;
    generation_ = 0;
    poll();
}

void CameraView::poll() {
    if (!feed_) return;
    const quint64 g = feed_->pictureGeneration();
    if (g == generation_) return;
    generation_ = g;
    image_ = feed_->picture();
    update();
}

void CameraView::paint(QPainter* p) {
    const QRectF box = boundingRect();
    if (image_.isNull() || box.isEmpty()) {
        p->fillRect(box, QColor(20, 24, 28));
        return;
    }
    // Fill the box keeping the picture's shape; the overflow is cut. A host marked `letterbox`
    // (a frame larger than the screen, the wide window's) shows the whole picture in the part
    // of the box the screen shows, with bars beside it.
    QRectF fit = box;
    const bool letterbox = parentItem() && parentItem()->property("letterbox").toBool();
    if (letterbox) {
        p->fillRect(box, QColor(20, 24, 28));
        for (const QQuickItem* a = parentItem(); a; a = a->parentItem())
            if (a->clip()) fit &= mapRectFromItem(a, QRectF(0, 0, a->width(), a->height()));
    }
    const qreal s = letterbox ? std::min(fit.width() / image_.width(), fit.height() / image_.height())
                              : std::max(box.width() / image_.width(), box.height() / image_.height());
    const QSizeF drawn(image_.width() * s, image_.height() * s);
    const QRectF target(fit.center().x() - drawn.width() / 2, fit.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    p->setClipRect(box);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(target, image_);
}

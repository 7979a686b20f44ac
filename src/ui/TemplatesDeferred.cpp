#include "TemplatesDeferred.h"

#include <QQuickItem>

#include <algorithm>
#include <limits>

namespace {
// Built whatever the view's size: a list is never empty while its view is still being laid out.
constexpr int kFirstRows = 8;

QQuickItem* scrollViewOf(QQuickItem* item) {
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->inherits("QQuickFlickable")) return p;
    return nullptr;
}
} // namespace

void DeferredRows::follow(QQuickItem* list) {
    if (followed_ == list) return;
    if (followed_) disconnect(followed_, nullptr, this, nullptr);
    if (view_) disconnect(view_, nullptr, this, nullptr);
    followed_ = list;
    view_ = scrollViewOf(list);
    if (list) connect(list, &QQuickItem::yChanged, this, &DeferredRows::fill);
    if (view_) {
        connect(view_, SIGNAL(contentYChanged()), this, SLOT(fill()));
        connect(view_, &QQuickItem::heightChanged, this, &DeferredRows::fill);
    }
}

void DeferredRows::reset(const UiElement& list, int count, Top top, Build build) {
    list_ = list;
    follow(list.item());
    count_ = std::max(0, count);
    built_ = 0;
    top_ = std::move(top);
    build_ = std::move(build);
    fill();
}

void DeferredRows::buildUpTo(int index) {
    if (building_ || !build_) return;
    building_ = true;
    // A copy: a row's building step may start another list.
    const Build build = build_;
    while (built_ <= index && built_ < count_) build(built_++);
    building_ = false;
}

void DeferredRows::fill() {
    QQuickItem* list = list_.item();
    if (building_ || built_ >= count_ || !list || !top_) return;
    // The visible part and one view height below it, in the list's units.
    const double reach = view_ ? list->mapFromItem(view_, QPointF(0, 2 * view_->height())).y()
                               : std::numeric_limits<double>::infinity();
    int end = built_;
    while (end < count_ && (end < kFirstRows || top_(end) < reach)) ++end;
    buildUpTo(end - 1);
}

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
    rows_.clear();
    shownFirst_ = shownEnd_ = 0;
    top_ = std::move(top);
    build_ = std::move(build);
    fill();
}

void DeferredRows::buildUpTo(int index) {
    if (building_ || !build_) return;
    building_ = true;
    // A copy: a row's building step may start another list.
    const Build build = build_;
    while (built_ <= index && built_ < count_) {
        const UiElement row = build(built_++);
        // Hidden until the view says otherwise, unless it is among the rows shown.
        if (built_ - 1 >= shownEnd_ || built_ - 1 < shownFirst_) row.setVisible(false);
        rows_.append(row);
    }
    building_ = false;
}

int DeferredRows::rowAt(double y) const {
    int lo = 0, hi = count_;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (top_(mid) < y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void DeferredRows::showOnly(int first, int end) {
    end = std::min(end, int(rows_.size()));
    first = std::min(first, end);
    const int lo = std::min(first, shownFirst_);
    const int hi = std::max(end, std::min(shownEnd_, int(rows_.size())));
    for (int i = lo; i < hi; ++i) {
        const bool now = i >= first && i < end;
        const bool was = i >= shownFirst_ && i < shownEnd_;
        if (now != was) rows_[i].setVisible(now);
    }
    shownFirst_ = first;
    shownEnd_ = end;
}

void DeferredRows::fill() {
    QQuickItem* list = list_.item();
    if (building_ || !list || !top_) return;
    if (!view_) {
        buildAll();
        showOnly(0, count_);
        return;
    }
    // The visible part and one view height on either side, in the list's units.
    const double page = view_->height();
    const double from = list->mapFromItem(view_, QPointF(0, -page)).y();
    const double to = list->mapFromItem(view_, QPointF(0, 2 * page)).y();
    const int end = std::max(std::min(count_, kFirstRows), rowAt(to));
    // Rows are built in order: those above the view already are.
    buildUpTo(end - 1);
    // The row that starts above `from` may still reach into the window.
    showOnly(std::max(0, rowAt(from) - 1), end);
}

#include "DeferredRows.h"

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
    ++generation_;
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

int DeferredRows::alive() const {
    int n = 0;
    for (const UiElement& r : rows_)
        n += r.item() != nullptr;
    return n;
}

UiElement DeferredRows::buildAt(int index) {
    // A copy: a row's building step may start another list.
    const Build build = build_;
    const UiElement row = build(index);
    // Hidden until the view says otherwise, unless it is among the rows shown.
    if (index >= shownEnd_ || index < shownFirst_) row.setVisible(false);
    // A row built again goes back to its place among the list's children.
    if (QQuickItem* item = row.item()) {
        for (int j = index + 1; j < rows_.size(); ++j)
            if (QQuickItem* next = rows_[j].item()) {
                if (next->parentItem() == item->parentItem()) item->stackBefore(next);
                break;
            }
    }
    return row;
}

void DeferredRows::buildUpTo(int index) {
    if (building_ || !build_) return;
    building_ = true;
    const int generation = generation_;
    // A row's building step may start another list, which ends the building of this one.
    while (built_ <= index && built_ < count_ && generation == generation_) {
        const int i = built_++;
        rows_.append(UiElement());
        const UiElement row = buildAt(i);
        if (generation == generation_) rows_[i] = row;
    }
    for (int i = 0; i <= index && i < rows_.size() && generation == generation_; ++i)
        if (!rows_[i].item()) {
            const UiElement row = buildAt(i);
            if (generation == generation_) rows_[i] = row;
        }
    building_ = false;
    if (generation != generation_) fill(); // the new list, which could not fill itself meanwhile
}

void DeferredRows::keepOnly(int first, int end, int keepFirst, int keepEnd) {
    if (building_ || !build_) return;
    building_ = true;
    const int generation = generation_;
    for (int i = std::max(0, first); i < end && i < rows_.size() && generation == generation_; ++i)
        if (!rows_[i].item()) {
            const UiElement row = buildAt(i);
            if (generation == generation_) rows_[i] = row;
        }
    for (int i = 0; i < rows_.size() && generation == generation_; ++i) {
        if (i >= keepFirst && i < keepEnd) {
            i = keepEnd - 1;
            continue;
        }
        if (QQuickItem* item = rows_[i].item()) {
            // Out of the list at once, so that its children are the rows that exist.
            item->setParentItem(nullptr);
            rows_[i].destroy();
            rows_[i] = UiElement();
        }
    }
    building_ = false;
    if (generation != generation_) fill();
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
        if (now != was && rows_[i].item()) rows_[i].setVisible(now);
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
    // The row that starts above `from` may still reach into the window.
    const int first = std::max(0, rowAt(from) - 1);
    const double keepFrom = list->mapFromItem(view_, QPointF(0, -kKeptViews * page)).y();
    const double keepTo = list->mapFromItem(view_, QPointF(0, (kKeptViews + 1) * page)).y();
    const int keepFirst = std::max(0, rowAt(keepFrom) - 1);
    const int keepEnd = std::max(end, rowAt(keepTo));
    // Rows are built in order: those above the view already are (or were, and come back below).
    // Those passed on the way that are already out of reach are left for later.
    if (!build_) return;
    building_ = true;
    const int generation = generation_;
    while (built_ < end && generation == generation_) {
        const int i = built_++;
        rows_.append(UiElement());
        if (i < keepFirst) continue;
        const UiElement row = buildAt(i);
        if (generation == generation_) rows_[i] = row;
    }
    building_ = false;
    if (generation != generation_) { // a row's building step started another list
        fill();
        return;
    }
    keepOnly(first, end, keepFirst, keepEnd);
    showOnly(first, end);
}

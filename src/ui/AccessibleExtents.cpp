#include "AccessibleExtents.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {
bool building = false;

// Qt Quick's interface for the window or an item, its children in drawn order and (an item) its
// rectangle and off-screen state replaced; the rest (role, name, actions, text) is its own.
class DrawnItem : public QAccessibleInterface {
  public:
    DrawnItem(QQuickItem* item, QAccessibleInterface* quick) : item_(item), quick_(quick), window_(!item) {}
    ~DrawnItem() override {
        if (const QAccessible::Id id = QAccessible::uniqueId(quick_)) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return quick_->isValid(); }
    QObject* object() const override { return quick_->object(); }
    QWindow* window() const override { return quick_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return quick_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return quick_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return quick_->parent(); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> c = ordered();
        return index >= 0 && index < c.size() ? c[index] : nullptr;
    }
    int childCount() const override { return static_cast<int>(ordered().size()); }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return static_cast<int>(ordered().indexOf(const_cast<QAccessibleInterface*>(c)));
    }
    QString text(QAccessible::Text t) const override { return quick_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { quick_->setText(t, text); }
    QAccessible::Role role() const override { return quick_->role(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return quick_->interface_cast(type); }

    QRect rect() const override { return window_ ? quick_->rect() : drawn().toAlignedRect(); }

    QAccessible::State state() const override {
        QAccessible::State s = quick_->state();
        if (window_ || !item_) return s;
        // Shown but scrolled or cut away is off screen, not hidden: it is reached by scrolling.
        s.invisible = !item_->isVisible() || qFuzzyIsNull(item_->opacity());
        s.offscreen = drawn().isEmpty();
        return s;
    }

  private:
    // The children in the order they are drawn on the page: top to bottom, and left to right
    // along a line, whatever order the screen declares them in.
    QList<QAccessibleInterface*> ordered() const {
        QList<QAccessibleInterface*> out;
        QList<QRectF> boxes;
        const int n = quick_->childCount();
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface* c = quick_->child(i);
            if (!c) continue;
            const auto* item = qobject_cast<QQuickItem*>(c->object());
            // What is hidden (the other orientation's copy of a layout, a closed panel) is not
            // reached at all.
            if (item && !item->isVisible()) continue;
            const QRectF box = item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
            // Insertion keeps the declared order between those that draw at the same place.
            qsizetype at = out.size();
            while (at > 0 && before(box, boxes[at - 1]))
                --at;
            out.insert(at, c);
            boxes.insert(at, box);
        }
        return out;
    }

    static bool before(const QRectF& a, const QRectF& b) {
        if (a.isEmpty() || b.isEmpty()) return false;
        const qreal overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        // On one line when they share most of the lower one's height.
        if (overlap > 0.5 * std::min(a.height(), b.height())) return a.left() < b.left() - 0.5;
        return a.top() < b.top();
    }

    // In screen pixels: the item's box through every scaling above it, cut to each clipping
    // ancestor and to the window.
    QRectF drawn() const {
        QQuickWindow* w = item_ ? item_->window() : nullptr;
        if (!w || !item_->isVisible()) return {};
        QSizeF size(item_->width(), item_->height());
        // As Qt Quick does for an item without a size: its implicit size, else its parent's.
        if (size.isEmpty()) size = QSizeF(item_->implicitWidth(), item_->implicitHeight());
        if (size.isEmpty() && item_->parentItem()) size = item_->parentItem()->size();
        QRectF r = item_->mapRectToScene(QRectF(QPointF(0, 0), size));
        for (QQuickItem* p = item_->parentItem(); p; p = p->parentItem())
            if (p->clip()) r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        r &= QRectF(0, 0, w->width(), w->height());
        if (r.isEmpty()) return {};
        return r.translated(w->mapToGlobal(QPoint(0, 0)));
    }

    QPointer<QQuickItem> item_;
    QAccessibleInterface* quick_;
    const bool window_;
};

QAccessibleInterface* drawnItems(const QString& className, QObject* object) {
    Q_UNUSED(className);
    // Asked for the most derived class first; every item is wrapped, whichever factory makes it.
    if (building) return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item && !qobject_cast<QQuickWindow*>(object)) return nullptr;
    // Qt Quick's own interface, asked for with this factory stood aside. The accessibility cache
    // keeps it under the object too, until this wrapper (which then owns it) is deleted; the
    // object's entry ends up naming the wrapper, so the bridge only ever sees wrappers.
    building = true;
    QAccessibleInterface* quick = QAccessible::queryAccessibleInterface(object);
    building = false;
    return quick ? new DrawnItem(item, quick) : nullptr;
}
} // namespace

namespace AccessibleExtents {
void install() {
    // The newest factory is asked first.
    QAccessible::removeFactory(drawnItems);
    QAccessible::installFactory(drawnItems);
}
} // namespace AccessibleExtents

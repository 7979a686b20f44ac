#pragma once
// Rows of a long list copied from their template only when they come near the view. A screen
// places its rows at fixed spots and sets the list's full height up front, as it would with every
// row built, and hands each row's building step here; the rows in and one view below the visible
// part are built at once, the rest as the list scrolls, always in list order so that the list's
// children stay in row order. Scrolling therefore looks as if every row had been there.
//
// Rows further than a view height from the visible part are hidden, and shown again as they come
// back: the renderer walks every shown element on every frame, so a long list scrolled through
// would otherwise slow down with each row it has built. Rows further than kKeptViews view heights
// are let go altogether and built again, at their place among the others, when the list comes
// back to them, so that a list scrolled through holds about as much as one never scrolled.
// A row is built from its data alone, so the one built again looks as the first did. Tests and
// the screen tour reach any row with buildUpTo(i) (or buildAll()); a row built that way far from
// the view stays hidden until the list scrolls to it, or goes at the next scroll.

#include "UiElement.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class DeferredRows : public QObject {
    Q_OBJECT

  public:
    // Builds row `index` and gives it back.
    using Build = std::function<UiElement(int index)>;
    // `top(i)`: how far row i's upper edge lies below the list's top, in the list's own units;
    // it must not fall as i rises.
    using Top = std::function<double(int index)>;

    // How far from the visible part, in view heights, rows are kept built.
    static constexpr int kKeptViews = 3;

    explicit DeferredRows(QObject* owner) : QObject(owner) {}

    // Starts a list of `count` rows under `list`, following the scroll view that holds it.
    // What was pending of an earlier list is dropped; the rows already built stay the caller's.
    void reset(const UiElement& list, int count, Top top, Build build);
    void clear() { reset(list_, 0, {}, {}); }

    int count() const { return count_; }
    // Rows built so far from the top, in list order (those let go since included).
    int built() const { return built_; }
    // Rows that exist now.
    int alive() const;
    void buildUpTo(int index);
    void buildAll() { buildUpTo(count_ - 1); }

  public slots:
    // Builds the rows that have come near the view.
    void fill();

  private:
    void follow(QQuickItem* list);
    // The first row whose upper edge lies at or below `y`.
    int rowAt(double y) const;
    void showOnly(int first, int end);
    // Builds the let-go rows of [first, end) again and lets go of the rows outside [keepFirst, keepEnd).
    void keepOnly(int first, int end, int keepFirst, int keepEnd);
    UiElement buildAt(int index);

    UiElement list_;
    QPointer<QQuickItem> followed_;
    QPointer<QQuickItem> view_;
    int count_ = 0;
    int built_ = 0;
    QList<UiElement> rows_;             // as built, in row order; a null element for a row let go
    int shownFirst_ = 0, shownEnd_ = 0; // the rows shown are [shownFirst_, shownEnd_)
    bool building_ = false;
    int generation_ = 0; // counts the lists started, so a build step that starts one is seen
    Top top_;
    Build build_;
};

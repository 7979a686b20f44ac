#pragma once
// The colours of every text a stop shows: the text's own colour and the colour behind it,
// measured on a second picture of the window taken with every text made transparent, so what
// is behind a text is what the user sees there (a card, a picture, a scrim).

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRectF>

class QQuickItem;
class QQuickWindow;

namespace TourColours {
struct Painted {
    QQuickItem* item;
    QRectF visible; // scene rectangle left after every clipping ancestor
    bool paints;    // draws something that hides what is under it
};

class Backdrop {
  public:
    // Grabs the window without its texts, and records the paint order of its items.
    Backdrop(QQuickWindow& window, QQuickItem* canvas);
    // Colours and size class of a text item; empty when it shows no text in the window.
    QJsonObject measure(QQuickItem* text) const;
    // Every text shown in the window, in paint order, with its glyphs' rectangle in canvas
    // units, whether it is cut short and whether it sits in a scrolling view.
    QJsonArray texts() const;

  private:
    QColor behind(const QRectF& sceneRect) const;
    bool covered(QQuickItem* text, const QRectF& sceneRect) const;
    QQuickItem* canvas_;
    QImage bare_;
    QList<Painted> order_;
};

bool isText(const QQuickItem* item);
// The text item that draws a named element's text: the element itself or an unnamed child.
QQuickItem* drawnText(QQuickItem* element);
// Contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor& a, const QColor& b);
} // namespace TourColours

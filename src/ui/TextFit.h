#pragma once
// Making texts fit their boxes: cutting with an ellipsis, and finding a size that fits.
// The box is the element's layout size; the best-fit range is the element's
// minimumPixelSize up to its font's pixel size.

#include "TextLayout.h"
#include "UiElement.h"

#include <QSizeF>
#include <QString>

class TextExtension {
  public:
    static void SetTextWithEllipsis(const UiElement& textComponent, QString value);
};

class QBTextSizeDetection {
  public:
    static int ASCIISubroutine(const UiElement& Message);
    static int SingleLineSubroutine(const UiElement& Message);
    static int MultiLineSubroutine(const UiElement& Message);
    static TextLayoutResult FirstBrust(const UiElement& target);
    static QSizeF refineAfterFirstBrust(const TextLayoutResult& tg, const UiElement& target);
    static QSizeF refineWithFontSize(int fontSize, const UiElement& target);
};

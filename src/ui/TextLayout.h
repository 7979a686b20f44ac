#pragma once
// The text layout service the fitting utilities measure with: a text laid out in a box with
// a font and wrapping, reporting lines, visible characters and preferred size.

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextOption>

struct TextLayoutResult {
    int fontSize = 0;
    QList<int> lineStarts;     // index of the first character of each line that fits
    int visibleCharacters = 0; // characters of the lines that fit in the box's height
    QSizeF preferred;          // width of the widest line and height of all lines, unbounded
};

struct TextLayoutSettings {
    QFont font;
    int fontSize = 14;
    QSizeF extents;
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

class TextLayout {
  public:
    static TextLayoutResult layout(const QString& text, const TextLayoutSettings& s);
    // Width of the widest line and height of all lines when nothing wraps but line feeds.
    static QSizeF preferredSize(const QString& text, const QFont& font, int fontSize);
    // The largest size in [minSize, maxSize] at which every line fits the box; minSize when
    // none does.
    static int bestFit(const QString& text, TextLayoutSettings s, int minSize, int maxSize);
};

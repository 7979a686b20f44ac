#include "TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace {
QFont sized(QFont f, int size) {
    f.setPixelSize(std::max(1, size));
    return f;
}

struct Laid {
    QList<int> starts;
    QList<int> ends;
    QList<qreal> bottoms;
    qreal widest = 0;
};

// Paragraph by paragraph, so explicit line feeds start lines as they do on screen.
Laid lay(const QString& text, const QFont& font, qreal width, QTextOption::WrapMode wrap) {
    Laid out;
    qreal y = 0;
    int offset = 0;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QTextLayout tl(para, font);
        QTextOption opt;
        opt.setWrapMode(wrap);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            // An unwrapped line still needs a width to be laid out at all.
            line.setLineWidth(wrap != QTextOption::NoWrap && width > 0 ? width : 1e7);
            line.setPosition(QPointF(0, y));
            y += line.height();
            out.starts.append(offset + line.textStart());
            out.ends.append(offset + line.textStart() + line.textLength());
            out.bottoms.append(y);
            out.widest = std::max(out.widest, line.naturalTextWidth());
        }
        tl.endLayout();
        offset += int(para.size()) + 1;
    }
    return out;
}
} // namespace

TextLayoutResult TextLayout::layout(const QString& text, const TextLayoutSettings& s) {
    const QFont font = sized(s.font, s.fontSize);
    const Laid laid = lay(text, font, s.extents.width(), s.wrap);
    TextLayoutResult r;
    r.fontSize = s.fontSize;
    constexpr qreal slack = 0.01; // rounding of line heights
    for (int i = 0; i < laid.starts.size(); ++i) {
        if (laid.bottoms[i] > s.extents.height() + slack) break;
        r.lineStarts.append(laid.starts[i]);
        int end = laid.ends[i];
        if (s.wrap == QTextOption::NoWrap) {
            // An unwrapped line shows what fits across the box.
            const QString line = text.mid(laid.starts[i], end - laid.starts[i]);
            const QFontMetricsF fm(font);
            int n = int(line.size());
            while (n > 0 && fm.horizontalAdvance(line.left(n)) > s.extents.width() + slack)
                --n;
            end = laid.starts[i] + n;
        }
        r.visibleCharacters = std::min<int>(int(text.size()), end);
    }
    r.preferred = QSizeF(laid.widest, laid.bottoms.isEmpty() ? 0 : laid.bottoms.last());
    return r;
}

QSizeF TextLayout::preferredSize(const QString& text, const QFont& font, int fontSize) {
    if (text.isEmpty()) return {0, 0};
    const Laid laid = lay(text, sized(font, fontSize), 0, QTextOption::NoWrap);
    return {laid.widest, laid.bottoms.isEmpty() ? 0 : laid.bottoms.last()};
}

int TextLayout::bestFit(const QString& text, TextLayoutSettings s, int minSize, int maxSize) {
    const auto fits = [&](int size) {
        s.fontSize = size;
        const QFont font = sized(s.font, size);
        const Laid laid = lay(text, font, s.extents.width(), s.wrap);
        return !laid.bottoms.isEmpty() && laid.bottoms.last() <= s.extents.height() + 0.01 &&
               laid.widest <= s.extents.width() + 0.01;
    };
    int lo = minSize, hi = maxSize, best = minSize;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

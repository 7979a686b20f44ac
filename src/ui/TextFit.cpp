#include "TextFit.h"

#include "AppLog.h"

#include <QDebug>
#include <QFont>

#include <algorithm>

namespace {
// QQuickText's wrap modes carry QTextOption's values.
TextLayoutSettings settingsOf(const UiElement& e, int fontSize) {
    TextLayoutSettings s;
    s.font = e.property("font").value<QFont>();
    s.fontSize = fontSize;
    s.extents = QSizeF(e.property("width").toReal(), e.property("height").toReal());
    const QVariant wrap = e.property("wrapMode");
    s.wrap = wrap.isValid() ? QTextOption::WrapMode(wrap.toInt()) : QTextOption::WrapAtWordBoundaryOrAnywhere;
    return s;
}

int ownSize(const UiElement& e) {
    const QFont f = e.property("font").value<QFont>();
    return f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF());
}

int minFit(const UiElement& e) {
    const QVariant v = e.property("minimumPixelSize");
    return v.isValid() ? v.toInt() : 0;
}
} // namespace

void TextExtension::SetTextWithEllipsis(const UiElement& textComponent, QString value) {
    const TextLayoutResult r = TextLayout::layout(value, settingsOf(textComponent, ownSize(textComponent)));
    const int n = r.visibleCharacters;
    if (n > 0 && n < value.size()) value = value.left(n - 1) + QChar(0x2026);
    textComponent.setText(value);
}

TextLayoutResult QBTextSizeDetection::FirstBrust(const UiElement& target) {
    const QString text = target.text();
    TextLayoutSettings s = settingsOf(target, 14);
    s.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    s.fontSize = TextLayout::bestFit(text, s, minFit(target), ownSize(target));
    return TextLayout::layout(text, s);
}

int QBTextSizeDetection::ASCIISubroutine(const UiElement& Message) {
    return FirstBrust(Message).fontSize - 2;
}

int QBTextSizeDetection::SingleLineSubroutine(const UiElement& Message) {
    const TextLayoutResult tg = FirstBrust(Message);
    refineAfterFirstBrust(tg, Message);
    return tg.fontSize;
}

QSizeF QBTextSizeDetection::refineAfterFirstBrust(const TextLayoutResult& tg, const UiElement& target) {
    qCDebug(lcUi).noquote() << "tgg" + QString::number(tg.lineStarts.size());
    return refineWithFontSize(tg.fontSize, target);
}

QSizeF QBTextSizeDetection::refineWithFontSize(int fontSize, const UiElement& target) {
    TextLayoutSettings s = settingsOf(target, fontSize);
    s.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    QString text = target.text();
    const TextLayoutResult r = TextLayout::layout(text, s);
    // Backwards, so the earlier line starts stay valid.
    for (qsizetype i = r.lineStarts.size() - 1; i >= 1; --i)
        text.insert(r.lineStarts[i], QLatin1Char('\n'));
    const QSizeF size = TextLayout::preferredSize(text, s.font, fontSize);
    if (size.width() == 0 || size.height() == 0) return {10000, 10000};
    return size;
}

int QBTextSizeDetection::MultiLineSubroutine(const UiElement& Message) {
    const QString text = Message.text();
    if (text.toUtf8().size() == text.size()) return ASCIISubroutine(Message);
    int s = ownSize(Message);
    const double w = Message.property("width").toReal();
    const double h = Message.property("height").toReal();
    qCDebug(lcUi).noquote() << "Text: <b>" + text + "</b> expectSizeDelta " << w << h;
    // A box without area would never end the search; no size fits it.
    while (s > 0 && w * h < double(s) * s * text.size())
        --s;
    const int floor = std::max(minFit(Message), 4);
    for (int size = s; size >= floor; --size) {
        const QSizeF m = refineWithFontSize(size, Message);
        if (m.width() < w && m.height() < h) return size - 2;
    }
    return floor - 2;
}

#include "TourColours.h"

#include <QFont>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {
bool inherits(const QObject* o, const char* name) {
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
        if (qstrcmp(m->className(), name) == 0) return true;
    return false;
}

// The canvas is 1080 units across a phone about 360 dp wide: three units to a CSS pixel.
constexpr double kUnitsPerPixel = 3.0;

bool hidesBelow(const QQuickItem* item) {
    if (TourColours::isText(item)) return false;
    if (!item->flags().testFlag(QQuickItem::ItemHasContents)) return false;
    if (inherits(item, "QQuickRectangle")) return item->property("color").value<QColor>().alpha() > 0;
    if (inherits(item, "QQuickImageBase")) return item->property("status").toInt() == 1; // Ready
    return true;
}

void collect(QQuickItem* item, const QRectF& clip, QList<TourColours::Painted>& out) {
    if (!item->isVisible() || item->opacity() <= 0.01) return;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    out.append({item, r & clip, hidesBelow(item)});
    const QRectF inner = item->clip() ? (r & clip) : clip;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (QQuickItem* c : children)
        collect(c, inner, out);
}

double effectiveOpacity(const QQuickItem* item) {
    double o = 1;
    for (; item; item = item->parentItem())
        o *= item->opacity();
    return o;
}

// The rectangle the glyphs take inside a text item, in its own coordinates.
QRectF contentRect(const QQuickItem* t) {
    const double w = t->width(), h = t->height();
    const double cw = std::min(w, t->property("contentWidth").toDouble());
    const double ch = std::min(h, t->property("contentHeight").toDouble());
    const int ha = t->property("horizontalAlignment").toInt();
    const int va = t->property("verticalAlignment").toInt();
    const double x = (ha & Qt::AlignRight) ? w - cw : (ha & Qt::AlignHCenter) ? (w - cw) / 2 : 0;
    const double y = (va & Qt::AlignBottom) ? h - ch : (va & Qt::AlignVCenter) ? (h - ch) / 2 : 0;
    return QRectF(x, y, cw, ch);
}

QString shownText(const QQuickItem* t) {
    const QVariant echo = t->property("echoMode");
    if (echo.isValid() && echo.toInt() != 0) return QString(); // a hidden entry is never read out
    return t->property("text").toString();
}

bool isLarge(const QQuickItem* t, const QQuickItem* canvas) {
    const QFont f = t->property("font").value<QFont>();
    const double scale = canvas ? t->mapRectToItem(canvas, QRectF(0, 0, 0, 100)).height() / 100 : 1;
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96 / 72;
    const double css = px * scale / kUnitsPerPixel;
    return css >= 24 || (f.weight() >= QFont::Bold && css >= 18.66);
}

QString pathOf(const QQuickItem* item, const QQuickItem* stop) {
    QStringList names;
    for (const QQuickItem* i = item; i && i != stop; i = i->parentItem())
        if (!i->objectName().isEmpty()) names.prepend(i->objectName());
    return names.join(QLatin1Char('/'));
}

double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor over(const QColor& top, double alpha, const QColor& below) {
    auto mix = [&](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}
} // namespace

namespace TourColours {
bool isText(const QQuickItem* item) {
    return inherits(item, "QQuickText") || inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit");
}

QQuickItem* drawnText(QQuickItem* element) {
    if (isText(element)) return element;
    const QString text = element->property("text").toString();
    if (text.isEmpty()) return nullptr;
    QList<QQuickItem*> todo = element->childItems();
    while (!todo.isEmpty()) {
        QQuickItem* c = todo.takeFirst();
        if (!c->objectName().isEmpty()) continue;
        if (isText(c) && c->property("text").toString() == text) return c;
        todo += c->childItems();
    }
    return nullptr;
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Backdrop::Backdrop(QQuickWindow& window, QQuickItem* canvas) : canvas_(canvas) {
    collect(window.contentItem(), QRectF(QPointF(0, 0), window.size()), order_);
    QList<std::pair<QQuickItem*, double>> hidden;
    for (const Painted& p : order_)
        if (isText(p.item)) {
            hidden.append({p.item, p.item->opacity()});
            p.item->setOpacity(0);
        }
    bare_ = window.grabWindow();
    for (const auto& [item, opacity] : hidden)
        item->setOpacity(opacity);
}

// The most common colour under the rectangle, in buckets of 8 levels a channel, averaged.
QColor Backdrop::behind(const QRectF& sceneRect) const {
    const double dpr = bare_.devicePixelRatio();
    const QRect px = QRectF(sceneRect.topLeft() * dpr, sceneRect.size() * dpr).toAlignedRect() & bare_.rect();
    if (px.isEmpty()) return QColor();
    const int step = std::max(1, int(std::sqrt(double(px.width()) * px.height() / 4000.0)));
    struct Sum {
        int n = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    QHash<int, Sum> buckets;
    for (int y = px.top(); y <= px.bottom(); y += step)
        for (int x = px.left(); x <= px.right(); x += step) {
            const QRgb c = bare_.pixel(x, y);
            Sum& s = buckets[(qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)];
            ++s.n, s.r += qRed(c), s.g += qGreen(c), s.b += qBlue(c);
        }
    Sum best;
    for (const Sum& s : buckets)
        if (s.n > best.n) best = s;
    return QColor(int(best.r / best.n), int(best.g / best.n), int(best.b / best.n));
}

bool Backdrop::covered(QQuickItem* text, const QRectF& sceneRect) const {
    const QPointF centre = sceneRect.center();
    bool after = false;
    for (const Painted& p : order_) {
        if (p.item == text) {
            after = true;
            continue;
        }
        if (after && p.paints && p.visible.contains(centre) && !text->isAncestorOf(p.item)) return true;
    }
    return false;
}

QJsonObject Backdrop::measure(QQuickItem* t) const {
    const auto it = std::find_if(order_.begin(), order_.end(), [&](const Painted& p) { return p.item == t; });
    if (it == order_.end() || shownText(t).trimmed().isEmpty()) return {};
    const QRectF glyphs = t->mapRectToScene(contentRect(t)) & it->visible;
    if (glyphs.isEmpty()) return {};
    const QColor back = behind(glyphs);
    if (!back.isValid()) return {};
    const QColor own = t->property("color").value<QColor>();
    // A translucent text is seen mixed with what is behind it.
    const QColor seen = over(own, own.alphaF() * effectiveOpacity(t), back);
    QJsonObject o;
    o[QStringLiteral("text_color")] = seen.name();
    o[QStringLiteral("background_color")] = back.name();
    o[QStringLiteral("large_text")] = isLarge(t, canvas_);
    if (covered(t, glyphs)) o[QStringLiteral("covered")] = true;
    return o;
}

QJsonArray Backdrop::texts() const {
    QJsonArray out;
    for (const Painted& p : order_) {
        if (!isText(p.item)) continue;
        QJsonObject o = measure(p.item);
        if (o.isEmpty()) continue;
        o[QStringLiteral("path")] = pathOf(p.item, canvas_);
        o[QStringLiteral("text")] = shownText(p.item);
        if (p.item->property("truncated").toBool()) o[QStringLiteral("cut")] = true;
        const QRectF r = p.item->mapRectToItem(canvas_, contentRect(p.item));
        auto tenth = [](double v) { return qRound(v * 10) / 10.0; };
        o[QStringLiteral("rect")] = QJsonArray{tenth(r.x()), tenth(r.y()), tenth(r.width()), tenth(r.height())};
        for (const QQuickItem* a = p.item->parentItem(); a; a = a->parentItem())
            if (inherits(a, "QQuickFlickable")) {
                o[QStringLiteral("scrolled")] = true; // may run past the view, which clips it
                break;
            }
        out.append(o);
    }
    return out;
}
} // namespace TourColours

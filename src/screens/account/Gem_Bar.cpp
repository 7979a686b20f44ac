#include "Gem_Bar.h"

#include "Records.h"
#include "UiRect.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {
const QColor kZeroGrey(173, 173, 173, 255);
const float kEmptyFill = 0.01f;
} // namespace

void Gem_Bar::start() {
    msg = find(QStringLiteral("Text"));
}

QString Gem_Bar::MaxNum(const QStringList& array) {
    std::optional<qlonglong> best;
    for (const QString& s : array) {
        bool ok = false;
        const qlonglong v = s.trimmed().toLongLong(&ok);
        if (ok && (!best || v > *best)) best = v;
    }
    return best ? QString::number(*best) : QStringLiteral("0");
}

void Gem_Bar::Setup() {
    find(QStringLiteral("Gem_Name")).setText(gem);
    const UiElement image = find(QStringLiteral("Gem_Image"));
    if (user_info::gem_dict.contains(gem))
        image.setPicture(user_info::gem_dict.value(gem).gem_img);
    else
        image.setProperty("source", QUrl()); // no answer yet: the design's placeholder shows
    const UiElement text = find(QStringLiteral("Text"));
    const UiElement bar = find(QStringLiteral("Bar"));
    float fill = kEmptyFill;
    if (num.isNull()) {
        text.setText(QStringLiteral("0"));
    } else if (!num.isEmpty() && !max_num.isEmpty() && num != QLatin1String("0") && max_num != QLatin1String("0")) {
        text.setText(num);
        fill = float(num.toDouble() / max_num.toDouble());
    } else if (!num.isEmpty()) {
        text.setText(num);
        bar.setColor(kZeroGrey);
    } else {
        text.setText(QStringLiteral("0"));
    }
    // A count the server sends as a negative or non-number must not turn the bar inside out.
    bar_percent = std::clamp(fill, 0.0f, 1.0f);
    if (UiRect* r = bar.rect()) {
        const double stretch = r->parentSize().x() * (r->anchorMax().x() - r->anchorMin().x());
        r->setSizeDelta(QPointF(r->size().x() * bar_percent + 1 - stretch, r->sizeDelta().y()));
    }
}

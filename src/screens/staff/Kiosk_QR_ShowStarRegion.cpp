#include "Kiosk_QR_ShowStarRegion.h"

#include "Kiosk_QR_Gem_Label.h"
#include "Templates.h"
#include "UiRect.h"

#include <algorithm>

void Kiosk_QR_ShowStarRegion::start() {
    const UiRect* r = element().rect();
    const QPointF size = r ? r->size() : QPointF();
    bound_width = float(size.x());
    bound_height = float(size.y());
    bound_ratio = bound_height > 0 ? bound_width / bound_height * 0.5f : 0.f;
}

Kiosk_QR_ShowStarRegion::Grid Kiosk_QR_ShowStarRegion::gridFor(int n, float ratio) {
    Grid g;
    g.rows = 1;
    float x = float(n);
    // A region at most twice as wide as high would never leave this loop; one label a row then.
    if (ratio <= 1.f)
        g.rows = std::max(1, n);
    else
        while (x > ratio) {
            x = x / ratio;
            ++g.rows;
        }
    if (n == 0) return g;
    g.columns = n / g.rows + (n % g.rows ? 1 : 0);
    return g;
}

void Kiosk_QR_ShowStarRegion::SetItUpAfterSetParameters() {
    startOnce();
    for (const UiElement& c : element().children()) {
        c.setVisible(false);
        c.destroy();
    }
    const int n = int(Gem.size());
    const Grid g = gridFor(n, bound_ratio);
    if (n == 0) return;
    const float cellW = bound_width / float(g.columns), cellH = bound_height / float(g.rows);
    int column = 0, row = 0;
    for (int j = 0; j < n; ++j) {
        const UiElement label = Templates::instantiate(GemLabelTemplate, element());
        if (UiRect* r = label.rect()) {
            r->setScale(QVector3D(1, 1, 1));
            r->setSizeDelta(QPointF(cellW, cellH));
            r->setAnchoredPosition(QPointF(cellW * float(column), -cellH * float(row)));
        }
        if (auto* s = label.script<Kiosk_QR_Gem_Label>()) {
            s->startOnce();
            s->SetUp(Gem.value(j), GemName.value(j), GemCount.value(j), n == 1);
        }
        if (++column == g.columns) {
            column = 0;
            ++row;
        }
    }
}

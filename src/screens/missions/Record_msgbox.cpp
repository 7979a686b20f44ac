#include "Record_msgbox.h"

#include "Record_Description.h"
#include "Record_Gem.h"
#include "RewardItemData.h"
#include "Templates.h"
#include "UiRect.h"

namespace {
double layoutHeight(const UiElement& e) {
    return e.rect() ? e.rect()->size().y() : 0;
}
void setHeight(const UiElement& e, double h) {
    if (UiRect* r = e.rect()) r->setSizeDelta(QPointF(r->sizeDelta().x(), h));
}
// The space above the gem rows (title and date), where the message panel's top starts too.
constexpr double kGemTop = 130;
} // namespace

double Record_msgbox::gemTemplateHeight(const UiElement& under) {
    static double h = -1;
    if (h < 0) {
        const UiElement probe = Templates::instantiate(QStringLiteral("Record_Gem"), under);
        if (!probe) return 50;
        h = layoutHeight(probe);
        probe.destroyNow();
    }
    return h;
}

void Record_msgbox::bindElements() {
    if (!List) List = find(QStringLiteral("List"));
    if (!Record_Description) Record_Description = find(QStringLiteral("Record_Description"));
}

void Record_msgbox::SetUp() {
    bindElements();
    for (const UiElement& g : std::as_const(Gems)) {
        g.detach();
        g.destroy();
    }
    Gems.clear();

    const UiElement box = element();
    double b = layoutHeight(box) - gemTemplateHeight(List);
    find(QStringLiteral("Record_Text")).setText(text);
    const UiElement dateText = find(QStringLiteral("Record_Date"));
    dateText.setText(date);

    const bool hasMessage = !description.isEmpty();
    const double descriptionHeight = layoutHeight(Record_Description);
    for (int c = 0; c < total_gem; ++c) {
        const UiElement row = Templates::instantiate(Record_Gem, List);
        auto* script = row.script<::Record_Gem>();
        if (!script) continue;
        UiRect* r = row.rect();
        r->setScale(QVector3D(1, 1, 1));
        script->gem = gem_name.value(c);
        const qint32 n = gem_num.value(c);
        script->num = n == RewardItemData::kNotACount ? QStringLiteral("-") : QString::number(n);
        script->startOnce();
        const double g = r->size().y();
        r->setAnchoredPosition(QPointF(-100, -c * margin - c * g));
        Gems.append(row);
        setHeight(List, (c + 1) * g + (c + 1) * margin + (hasMessage ? descriptionHeight : 0));
        b += g + margin;
    }
    if (UiRect* r = Record_Description.rect())
        r->setAnchoredPosition(
            QPointF(r->anchoredPosition().x(), -kGemTop - total_gem * (gemTemplateHeight(List) + margin)));
    if (hasMessage) {
        Record_Description.setVisible(true);
        if (auto* d = Record_Description.script<::Record_Description>()) d->setDescription(description);
        setHeight(box, b + layoutHeight(dateText) - 50);
    } else {
        Record_Description.setVisible(false);
        setHeight(box, b + layoutHeight(dateText) - 50 - descriptionHeight);
    }
}

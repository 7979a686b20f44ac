#include "RA6_Gift.h"

#include "AppLog.h"
#include "Gift.h"
#include "JsonNode.h"
#include "Language.h"
#include "MessageBox.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "ShopList.h"
#include "Templates.h"

void RA6_Gift::opening() {
    MessageBox = find(QStringLiteral("MessageBox"));
    List = find(QStringLiteral("List"));
    DropDown = find(QStringLiteral("DropDown"));
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;
    gift_tag = DropDown.property("currentText").toString();
    Data_MessageBox::open_Data_Loading();
    Getshop_tag(user_info::school_id, user_info::user_id);
    GetShopDecorationList(user_info::school_id, user_info::user_id, gift_tag);
}

QString RA6_Gift::listType(const QString& given) {
    const QString all = Language::text(QStringLiteral("all"));
    if (given == all || given == all + Language::text(QStringLiteral("gift"))) return QStringLiteral("All");
    return given;
}

void RA6_Gift::showPanel(const QString& text) {
    ShopList::showPanel(MessageBox, text);
}

void RA6_Gift::Getshop_tag(const QString& school_id, const QString& user_id) {
    ShopList::clear(List);
    RoutineSpec req = makeRequest(Endpoint::ProductType, {{"school_id", school_id}, {"user_id", user_id}});
    req.overlay = false; // the list request closes the overlay of the opening
    req.onText = [this](const QString& text) { date = text; };
    req.expect = Expect{.refused = {.key = "msg03"}};
    req.showMessage = [this](const QString& text) { showPanel(text); };
    req.onGood = [this](const JsonNode& envelope) {
        MessageBox.setVisible(false);
        const QString first = Language::text(QStringLiteral("all")) + Language::text(QStringLiteral("gift"));
        ShopList::fillDropDown(DropDown, first, envelope["result"]["product_type"]);
        shownIndex_ = 0;
    };
    runRoutine(this, std::move(req));
}

void RA6_Gift::GetShopDecorationList(const QString& school_id, const QString& user_id, const QString& type) {
    ShopList::clear(List);
    ShopList::requestCatalogue(this, school_id, user_id, listType(type), &date,
                               [this](const JsonNode& envelope) { onList(envelope); });
}

void RA6_Gift::onList(const JsonNode& envelope) {
    static const Expect listed{.refused = {.reasons = {{kReasonNoItems, "msg05"}}, .key = "msg03"}};
    if (!acceptAnswer(envelope, listed, [this](const QString& text) { showPanel(text); })) return;
    MessageBox.setVisible(false);
    const JsonNode products = envelope["result"]["product"];
    const int count = products.isArray() ? products.count() : 0;
    for (int i = 0; i < count; ++i) {
        const JsonNode p = products[i];
        const UiElement row = Templates::instantiate(Gift, List);
        auto* gift = row.script<::Gift>();
        if (!gift) continue;
        ShopList::place(row, 400, 420, i);
        gift->title = p["name"].asText();
        gift->num = p["stock"].asText();
        gift->img_url = p["product_path"].asText();
        QStringList price;
        for (int k = 0; k < 4; ++k)
            price.append(p["gem_price"][k].asText());
        gift->gem_price = price;
        gift->startOnce();
        ShopList::setHeight(List, 420.0 * (i + 1));
    }
}

void RA6_Gift::OnValueChange() {
    const int index = DropDown.property("currentIndex").toInt();
    if (index == shownIndex_) return; // the same option again is no change
    shownIndex_ = index;
    gift_tag = DropDown.property("currentText").toString();
    qCDebug(lcScreens).noquote() << "OnValueChange :" << gift_tag;
    Data_MessageBox::open_Data_Loading();
    GetShopDecorationList(user_info::school_id, user_info::user_id, gift_tag);
}

void RA6_Gift::Back_btn() {
    ScreenOpening::openHome();
}
void RA6_Gift::Home_btn() {
    ScreenOpening::openHome();
}

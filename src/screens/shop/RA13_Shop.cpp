#include "RA13_Shop.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "Language.h"
#include "MessageBox.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "ShopList.h"
#include "Shop_Item.h"
#include "Templates.h"
#include "UiRect.h"

#include <limits>

QString RA13_Shop::pendingKey;
QString RA13_Shop::pendingPurchase;

void RA13_Shop::opening() {
    itemBox = find(QStringLiteral("itemBox"));
    List = find(QStringLiteral("List"));
    Buy_Page = find(QStringLiteral("Buy_Page"));
    Buy_Page_Shop_Icon = Buy_Page.find(QStringLiteral("Buy_Page_Shop_Icon"));
    Buy_Page_Gift_Icon = Buy_Page.find(QStringLiteral("Buy_Page_Gift_Icon"));
    Gem_List = Buy_Page.find(QStringLiteral("Gem_List"));
    BuyPageCloseBtn = Buy_Page.find(QStringLiteral("BuyPageCloseBtn"));
    DropDown = find(QStringLiteral("DropDown"));
    if (!ScreenOpening::requireSignedIn()) return;
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (UiRect* page = Buy_Page.rect())
        if (UiRect* menu = find(QStringLiteral("Top_meun")).rect()) page->setOffsetMax(menu->offsetMax());
    Data_MessageBox::open_Data_Loading();
    Getshop_tag(user_info::school_id, user_info::user_id);
    GetShopDecorationList(user_info::school_id, user_info::user_id, type);
}

void RA13_Shop::clearRows() {
    ShopList::clear(List);
}

void RA13_Shop::showItemBox(const QString& text) {
    ShopList::showPanel(itemBox, text);
}

void RA13_Shop::Getshop_tag(const QString& school_id, const QString& user_id) {
    clearRows();
    RoutineSpec req = makeRequest(Endpoint::ProductType, {{"school_id", school_id}, {"user_id", user_id}});
    req.overlayOpened = true; // by the opening or the choice
    req.onText = [this](const QString& text) { date = text; };
    req.expect = Expect{.refused = {.key = "msg03"}};
    req.showMessage = [this](const QString& text) { showItemBox(text); };
    // Without types the list still comes; after a refusal it does not.
    req.onRefused = [this](const JsonNode&, const AnswerCheck& check) {
        if (check.verdict == Verdict::Empty) GetShopDecorationList(user_info::school_id, user_info::user_id, gift_tag);
    };
    req.onGood = [this](const JsonNode& envelope) { onTypes(envelope); };
    runRoutine(this, std::move(req));
}

void RA13_Shop::onTypes(const JsonNode& envelope) {
    itemBox.setVisible(false);
    ShopList::fillDropDown(DropDown, Language::text(QStringLiteral("all")), envelope["result"]["product_type"]);
    shownIndex_ = 0;
    GetShopDecorationList(user_info::school_id, user_info::user_id, gift_tag);
}

void RA13_Shop::GetShopDecorationList(const QString& school_id, const QString& user_id, const QString& type) {
    clearRows();
    const quint64 asked = ++listsAsked_;
    // Every opening and choice sends two list requests, and the answers may come back in either
    // order: an answer to an older request that arrives once a newer one was sent is dropped, so
    // the list always shows the answer to the latest.
    ShopList::requestCatalogue(
        this, school_id, user_id, type, &date,
        [this, asked](const JsonNode& envelope) {
            if (asked == listsAsked_) onList(envelope);
        },
        [this, asked] {
            if (asked == listsAsked_) listsEnded_ = asked;
        });
}

void RA13_Shop::onList(const JsonNode& envelope) {
    static const Expect listed{.refused = {.reasons = {{kReasonNoItems, "Shop_msg02"}}, .key = "msg03"}};
    if (!acceptAnswer(envelope, listed, [this](const QString& text) { showItemBox(text); })) return;
    itemBox.setVisible(false);
    const JsonNode products = envelope["result"]["product"];
    const int count = products.isArray() ? products.count() : 0;
    int bought = 0;
    int a = 0;
    for (int i = 0; i < count; ++i) {
        if (products[i]["status"].asText() == QLatin1String("bought")) {
            ++bought;
            continue;
        }
        buildRow(products[i], a++);
    }
    if (bought == count) showItemBox(Language::text(QStringLiteral("Shop_msg01")));
}

void RA13_Shop::buildRow(const JsonNode& product, int a) {
    qCDebug(lcScreens) << "row" << a;
    const UiElement row = Templates::instantiate(Shop_Item, List);
    auto* item = row.script<::Shop_Item>();
    if (!item) return;
    ShopList::place(row, 480, 500, a);
    item->title = product["name"].asText();
    item->product_id = product["product_id"].asText();
    item->product_path = product["product_path"].asText();
    QStringList price;
    // Gem counts: anything but a whole number reads "-", which the buy page will not sell at.
    for (int k = 0; k < 5; ++k)
        price.append(product["gem_price"][k].asCount());
    item->gem_price = price;
    // A stock that no 32-bit count holds, or that is not whole, reads "-" as such a price does;
    // only its sign is kept, for the sold-out rule.
    const JsonNode stock = product["stock"];
    bool whole = false;
    const qint64 n = stock.isNull() ? 0 : stock.asCount().toLongLong(&whole);
    const bool fits =
        (whole || stock.isNull()) && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    item->stock = fits ? qint32(n) : stock.asInt();
    item->stock_text = fits ? QString::number(n) : QStringLiteral("-");
    item->status = product["status"].asText();
    item->master = this;
    item->startOnce();
    ShopList::setHeight(List, 500.0 * (a + 1));
}

void RA13_Shop::OnValueChange() {
    const int index = DropDown.property("currentIndex").toInt();
    if (index == shownIndex_) return; // the same option again is no change
    shownIndex_ = index;
    gift_tag = DropDown.property("currentText").toString();
    qCDebug(lcScreens).noquote() << "OnValueChange :" << gift_tag;
    Data_MessageBox::open_Data_Loading();
    Getshop_tag(user_info::school_id, user_info::user_id);
    GetShopDecorationList(user_info::school_id, user_info::user_id, gift_tag);
}

void RA13_Shop::Back_btn() {
    ScreenOpening::openHome();
}
void RA13_Shop::Home_btn() {
    ScreenOpening::openHome();
}

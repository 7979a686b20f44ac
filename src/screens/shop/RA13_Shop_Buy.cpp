// The buy page of the shop: allocation rows, the checks, the confirm pop-up and the purchase.
#include "RA13_Shop.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "Language.h"
#include "MessageBox.h"
#include "Pay_Gem.h"
#include "Records.h"
#include "Routine.h"
#include "ShopList.h"
#include "Templates.h"
#include "UiRect.h"

#include <QPointer>
#include <QUuid>

#include <memory>

namespace {
constexpr double kPayRowStep = 104; // allocation rows, top to bottom
const QString kFrame = QStringLiteral("Shop_GiftFrame");
} // namespace

QString RA13_Shop::allocationText(const Allocation& c) {
    QStringList parts;
    for (qint32 n : c)
        parts.append(QString::number(n));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

std::optional<QString> RA13_Shop::checkAllocation(const Allocation& c, qint64 price,
                                                  const std::array<QString, 5>& held) {
    qint64 sum = 0;
    for (qint32 n : c)
        sum += n;
    if (sum == 0) return Language::text(QStringLiteral("Shop_msg03"));
    if (sum > price)
        return Language::text(QStringLiteral("Shop_msg05")) + QStringLiteral("\r\n( ") + QString::number(sum - price) +
               QStringLiteral(" )");
    if (sum < price)
        return Language::text(QStringLiteral("Shop_msg06")) + QStringLiteral("\r\n(- ") + QString::number(price - sum) +
               QStringLiteral(" )");
    for (std::size_t i = 0; i < 5; ++i)
        if (held[i].trimmed().toLongLong() < c[i]) return Language::text(QStringLiteral("Shop_msg04"));
    return std::nullopt;
}

RA13_Shop::Allocation RA13_Shop::allocation() const {
    Allocation c{};
    for (int i = 0; i < 5; ++i)
        if (auto* row = Pay_Gem_Total.value(i).script<::Pay_Gem>()) c[std::size_t(i)] = row->num;
    return c;
}

void RA13_Shop::GetMessage(bool show, const QString& id, const QString& title, const QStringList& gem_price,
                           const QUrl& my_img) {
    Buy_Page.setVisible(show);
    product_id = id;
    product_title = title;
    product_price = gem_price;
    Buy_Page_Shop_Icon.setVisible(false);
    Buy_Page_Gift_Icon.setVisible(true);
    Buy_Page_Gift_Icon.find(QStringLiteral("img_bg/Title_Text")).setText(product_title);
    ShopList::showPicture(Buy_Page_Gift_Icon.find(QStringLiteral("img_bg/Mask/img")), my_img);
    find(QStringLiteral("Price/Price_Text")).setText(product_price.value(0));
    for (const UiElement& old : Gem_List.children()) {
        old.setProperty("objectName", QString()); // out of every lookup before it is deleted
        old.destroy();
    }
    Pay_Gem_Total.clear();
    for (int i = 0; i < int(user_info::gem_name.size()); ++i) {
        const UiElement row = Templates::instantiate(Pay_Gem, Gem_List);
        auto* gem = row.script<::Pay_Gem>();
        if (!gem) continue;
        if (UiRect* r = row.rect()) {
            r->setScale(QVector3D(1, 1, 1));
            r->setAnchoredPosition(QPointF(0, -kPayRowStep * i));
        }
        row.setProperty("objectName", QStringLiteral("Pay_Gem_") + QString::number(i));
        gem->gem_num = i;
        gem->startOnce();
        Pay_Gem_Total.append(row);
    }
}

void RA13_Shop::Buy_btn() {
    if (buying_) return;
    bool ok = false;
    const qint64 price = find(QStringLiteral("Price/Price_Text")).text().trimmed().toLongLong(&ok);
    if (!ok) return;
    if (const auto message = checkAllocation(allocation(), price, user_info::gem_num)) {
        MessageBox::open_Message(*message);
        return;
    }
    Buy_Page.find(QStringLiteral("Background")).setVisible(false);
    const UiElement popUp = Buy_Page.find(QStringLiteral("ConfirmPopUp"));
    const UiElement old = popUp.find(QStringLiteral("LabelUse"));
    if (old) {
        old.setProperty("objectName", QString());
        old.destroy();
    }
    const UiElement copy = Templates::instantiate(kFrame, popUp);
    copy.setProperty("objectName", QStringLiteral("LabelUse"));
    copy.find(QStringLiteral("img_bg/Title_Text"))
        .setText(Buy_Page_Gift_Icon.find(QStringLiteral("img_bg/Title_Text")).text());
    ShopList::showPicture(copy.find(QStringLiteral("img_bg/Mask/img")),
                          Buy_Page_Gift_Icon.find(QStringLiteral("img_bg/Mask/img")).property("source").toUrl());
    if (UiRect* r = copy.rect()) {
        r->setScale(QVector3D(1, 1, 1));
        r->setAnchoredPosition(QPointF(0, 246));
    }
    const Allocation c = allocation();
    QStringList parts;
    for (std::size_t i = 0; i < 5; ++i)
        if (c[i] != 0) parts.append(user_info::gem_name[i] + QLatin1Char(' ') + QString::number(c[i]));
    popUp.find(QStringLiteral("Confirm_Text"))
        .setText(QString::number(price) + QLatin1Char(' ') + Language::text(QStringLiteral("gem")) + QLatin1Char('\n') +
                 parts.join(QStringLiteral("   ")));
    BuyPageCloseBtn.setVisible(false);
    popUp.setVisible(true);
}

void RA13_Shop::ConfirmBuy() {
    if (buying_) return; // one request per confirm, however often the button is pressed
    Data_MessageBox::open_Data_Loading();
    BuyItemFromShopByProductIdAndType(user_info::school_id, user_info::user_id, product_id, type);
    Buy_Page.find(QStringLiteral("Background")).setVisible(true);
    Buy_Page.find(QStringLiteral("ConfirmPopUp")).setVisible(false);
    BuyPageCloseBtn.setVisible(true);
    Buy_Page.setVisible(false);
}

void RA13_Shop::Close_btn() {
    Buy_Page.setVisible(false);
}

void RA13_Shop::Cancel_btn() {
    Buy_Page.find(QStringLiteral("Background")).setVisible(true);
    Buy_Page.find(QStringLiteral("ConfirmPopUp")).setVisible(false);
    BuyPageCloseBtn.setVisible(true);
}

void RA13_Shop::BuyItemFromShopByProductIdAndType(const QString& school_id, const QString& user_id,
                                                  const QString& product_id, const QString& type) {
    purchase(school_id, user_id, product_id, type);
}

QString RA13_Shop::keyFor(const QString& purchase) {
    if (pendingPurchase != purchase || pendingKey.isEmpty()) {
        pendingPurchase = purchase;
        pendingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return pendingKey;
}

QCoro::Task<> RA13_Shop::purchase(QString school_id, QString user_id, QString product_id, QString type) {
    buying_ = true;
    find(QStringLiteral("Confirm_btn")).setInteractable(false);
    const QPointer<RA13_Shop> self(this);
    const Allocation sent = allocation();
    const QString text = allocationText(sent);
    qCDebug(lcScreens).noquote() << "gem_num" << text;
    if (UiRect* r = List.rect()) r->setOffsetMax(QPointF(r->offsetMax().x(), 0));
    RoutineSpec req = makeRequest(Endpoint::BuyItem, {{"school_id", school_id},
                                                      {"user_id", user_id},
                                                      {"product_id", product_id},
                                                      {"type", type},
                                                      {"gem_num", text}});
    // A lost answer leaves the key in place: the same purchase confirmed again repeats it.
    req.headers = {
        {QByteArrayLiteral("Idempotency-Key"),
         keyFor(school_id + QLatin1Char('|') + user_id + QLatin1Char('|') + product_id + QLatin1Char('|') + text)
             .toLatin1()}};
    req.onText = [this](const QString& answer) { date = answer; };
    req.onAnswer = [this](const JsonNode&, const QString&) {
        pendingKey.clear();
        pendingPurchase.clear();
    };
    // Whatever the server says goes to the user as it is, in its English words, and the list
    // reloads (it shows a new price, say). A success without its result changes nothing.
    req.expect = Expect{};
    req.onRefused = [this](const JsonNode& envelope, const AnswerCheck& check) {
        if (check.verdict != Verdict::Refused) return;
        MessageBox::open_Message(envelope["reason_en"].asText());
        GetShopDecorationList(user_info::school_id, user_info::user_id, this->type); // the list shown now
    };
    req.onGood = [this, sent](const JsonNode& envelope) { onPurchase(envelope, sent); };
    co_await runRoutine(this, std::move(req));
    if (!self) co_return;
    buying_ = false;
    find(QStringLiteral("Confirm_btn")).setInteractable(true);
}

void RA13_Shop::onPurchase(const JsonNode& envelope, const Allocation& sent) {
    qCDebug(lcScreens).noquote() << envelope["result"]["message"].asText();
    GetShopDecorationList(user_info::school_id, user_info::user_id, type);
    MessageBox::open_Message(envelope["result"]["message_en"].asText());
    // Lowered by what was sent, even if another product's page replaced the rows meanwhile.
    for (std::size_t i = 0; i < 5; ++i) {
        bool ok = false;
        const qint64 held = user_info::gem_num[i].trimmed().toLongLong(&ok);
        if (ok) user_info::gem_num[i] = QString::number(held - sent[i]);
    }
}

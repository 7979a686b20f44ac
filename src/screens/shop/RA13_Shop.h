#pragma once
// The shop: products by type, one row each; a student redeems a product on the buy page by
// paying its price with any mix of the five gem kinds.

#include "ScreenScript.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

class JsonNode;

class RA13_Shop : public ScreenScript {
    Q_OBJECT

  public:
    using Allocation = std::array<qint32, 5>;

    QString date;
    UiElement itemBox;
    QString Shop_Item = QStringLiteral("Shop_Item");
    UiElement List;
    UiElement Buy_Page;
    UiElement Buy_Page_Shop_Icon;
    UiElement Buy_Page_Gift_Icon;
    QString Pay_Gem = QStringLiteral("Pay_Gem");
    UiElement Gem_List;
    QList<UiElement> Pay_Gem_Total;
    UiElement BuyPageCloseBtn;
    UiElement DropDown;
    QString gift_tag;
    QString product_id;
    QString product_title;
    QStringList product_price;
    QString type = QStringLiteral("coupon");
    QString further_type = QStringLiteral("全部");

    void opening() override;
    void Getshop_tag(const QString& school_id, const QString& user_id);
    void GetShopDecorationList(const QString& school_id, const QString& user_id, const QString& type);
    void BuyItemFromShopByProductIdAndType(const QString& school_id, const QString& user_id, const QString& product_id,
                                           const QString& type);
    void GetMessage(bool show, const QString& id, const QString& title, const QStringList& gem_price,
                    const QUrl& my_img);

    // "{c0,c1,c2,c3,c4}": neither a JSON array nor an object.
    static QString allocationText(const Allocation& c);
    // The buy button's checks in their order: the message of the first that fails, or nothing.
    static std::optional<QString> checkAllocation(const Allocation& c, qint64 price,
                                                  const std::array<QString, 5>& held);
    Allocation allocation() const;
    bool purchaseInFlight() const { return buying_; }
    // The latest list request has not ended yet.
    bool listPending() const { return listsAsked_ != listsEnded_; }

    // The purchase whose answer was lost keeps its key, so confirming it again cannot buy twice.
    static QString pendingKey;
    static QString pendingPurchase;

  public slots:
    void OnValueChange();
    void Back_btn();
    void Home_btn();
    void Buy_btn();
    void ConfirmBuy();
    void Close_btn();
    void Cancel_btn();

  private:
    void clearRows();
    void showItemBox(const QString& text);
    void onTypes(const JsonNode& envelope);
    void onList(const JsonNode& envelope);
    void buildRow(const JsonNode& product, int a);
    void onPurchase(const JsonNode& envelope, const Allocation& sent);
    QCoro::Task<> purchase(QString school_id, QString user_id, QString product_id, QString type);
    QString keyFor(const QString& purchase);

    bool buying_ = false;
    int shownIndex_ = 0;     // the drop-down option the list was last asked for
    quint64 listsAsked_ = 0; // list requests sent; the latest is the one the list shows
    quint64 listsEnded_ = 0; // the number of the latest that has ended
};

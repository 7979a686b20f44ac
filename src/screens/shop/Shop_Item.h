#pragma once
// One product row of the shop: name, stock, price and picture; its redeem button opens the
// buy page for a student.

#include "ElementScript.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class RA13_Shop;

class Shop_Item : public ElementScript {
    Q_OBJECT

  public:
    QString title;
    QString product_id;
    QString product_path;
    QStringList gem_price = QStringList(5, QStringLiteral("0"));
    QString status;
    bool is_bought = false;
    qint32 stock = 0;
    QString stock_text = QStringLiteral("0"); // "-" for a stock no 32-bit count holds
    UiElement Shop_Image;
    UiElement image_box;
    UiElement buttonImg;
    QString soldout = QStringLiteral("Images/Shop/soldout");
    QPointer<RA13_Shop> master;
    qint32 gem = 1;

    // Whether a picture download was started, and for which address.
    bool downloadStarted() const { return downloading_; }

  public slots:
    void Buy_Detailed_btn();

  protected:
    void start() override;

  private:
    bool downloading_ = false;
};

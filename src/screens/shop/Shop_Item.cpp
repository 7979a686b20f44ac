#include "Shop_Item.h"

#include "RA13_Shop.h"
#include "Records.h"
#include "ShopPicture.h"
#include "UiRect.h"

#include <QUrl>

void Shop_Item::start() {
    Shop_Image = find(QStringLiteral("Shop_Image"));
    image_box = find(QStringLiteral("image_box"));
    buttonImg = find(QStringLiteral("buttonImg"));
    find(QStringLiteral("Title_Text")).setText(title);
    find(QStringLiteral("Stock_Text")).setText(QStringLiteral("stock: ") + stock_text);
    bool ok = false;
    const qlonglong price = gem_price.value(0).trimmed().toLongLong(&ok);
    const UiElement bar = find(QStringLiteral("btn_redeem_bar"));
    if (ok && price > 0) bar.find(QStringLiteral("Text")).setText(gem_price.value(0));
    if (user_info::identity.toInt() < 3) {
        find(QStringLiteral("Button")).setVisible(false);
        if (UiRect* r = bar.rect()) r->setSizeDelta(QPointF(870, 90));
    } else if (stock <= 0) {
        buttonImg.setPicture(soldout);
        buttonImg.setInteractable(false);
    }
    image_box.setVisible(true);
    if (!product_path.isEmpty()) {
        const QUrl url = ShopPicture::address(product_path);
        product_path = url.toString();
        downloading_ = !url.isEmpty();
        if (downloading_) ShopPicture::download(url, Shop_Image, this);
    }
}

void Shop_Item::Buy_Detailed_btn() {
    if (!master || !buttonImg.interactable()) return;
    master->GetMessage(true, product_id, title, gem_price, Shop_Image.property("source").toUrl());
}

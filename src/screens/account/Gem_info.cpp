#include "Gem_info.h"

#include "Records.h"
#include "UiRect.h"

#include <QUrl>

void Gem_info::start() {
    Box = element();
    Text_Box = find(QStringLiteral("Info_Text"));
    Text_Box.setText(about);
    if (!gem.isEmpty()) {
        find(QStringLiteral("Gem_Text")).setText(gem);
        const UiElement image = find(QStringLiteral("Gem_Image"));
        if (user_info::gem_dict.contains(gem))
            image.setPicture(user_info::gem_dict.value(gem).gem_img);
        else
            image.setProperty("source", QUrl()); // no answer yet: the design's placeholder shows
    }
    if (UiRect* r = Box.rect())
        r->setSizeDelta(QPointF(r->sizeDelta().x(), Text_Box.property("implicitHeight").toReal() + 160));
}

#include "Gift.h"

#include "AppLog.h"
#include "ShopPicture.h"

QString Gift::numText(const QString& num, const QString& before, const QString& after) {
    bool ok = false;
    const qlonglong n = num.trimmed().toLongLong(&ok);
    // 999999 and above stands for a stock without limit; unreadable stock shows nothing either.
    if (!ok || n > 999998) return {};
    return before + num + after;
}

void Gift::start() {
    bg = find(QStringLiteral("bg"));
    img_bg = find(QStringLiteral("img_bg"));
    bg.setVisible(false);
    img_bg.setVisible(false);
    if (!img_url.isEmpty()) {
        img_bg.setVisible(true);
        qCDebug(lcScreens) << "DownloadImage";
        ShopPicture::download(ShopPicture::address(img_url), img_bg.find(QStringLiteral("Mask/img")), this);
        img_bg.find(QStringLiteral("Title_Text")).setText(title);
        img_bg.find(QStringLiteral("Num_Text")).setText(numText(num, {}, QStringLiteral("份")));
    } else {
        bg.setVisible(true);
        bg.find(QStringLiteral("Title_Text")).setText(title);
        bg.find(QStringLiteral("Num_Text")).setText(numText(num, QStringLiteral("("), QStringLiteral(")")));
    }
}

#include "Record_Gem.h"

#include "AppLog.h"
#include "Records.h"

QString Record_Gem::keyOf(const QString& gem) {
    static const QString tags[5] = {QStringLiteral("責任"), QStringLiteral("禮儀"), QStringLiteral("學業"),
                                    QStringLiteral("活動"), QStringLiteral("健康")};
    static const QString keys[5] = {QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("C"),
                                    QStringLiteral("H")};
    for (int i = 0; i < 5; ++i)
        if (gem == tags[i]) return keys[i];
    return {};
}

void Record_Gem::start() {
    if (gem.isNull()) return;
    qCDebug(lcScreens).noquote() << "gem =" << gem;
    const QString key = keyOf(gem);
    const UiElement text = find(QStringLiteral("Gem_Text"));
    if (key.isEmpty()) {
        text.setText(num + QLatin1Char(' ') + gem + QStringLiteral(" star"));
        return;
    }
    // Before the home screen's gem kinds have arrived the design's picture stays.
    if (user_info::gem_dict.contains(key))
        find(QStringLiteral("Gem_Image")).setPicture(user_info::gem_dict.value(key).gem_img);
    text.setText(num + QLatin1Char(' ') + key + QStringLiteral(" star"));
}

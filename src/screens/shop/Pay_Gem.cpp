#include "Pay_Gem.h"

#include "Language.h"
#include "Records.h"

#include <algorithm>
#include <limits>

void Pay_Gem::start() {
    num = 0;
    const std::size_t kind = std::size_t(std::clamp(gem_num, 0, 4));
    const QString name = user_info::gem_name[kind];
    find(QStringLiteral("Gem_Name"))
        .setText(name + QLatin1Char(' ') + Language::text(QStringLiteral("gem")) + QStringLiteral("\r\n(") +
                 user_info::gem_num[kind] + QLatin1Char(')'));
    showNum();
    if (user_info::gem_dict.contains(name))
        find(QStringLiteral("Gem_img")).setPicture(user_info::gem_dict.value(name).gem_img);
}

void Pay_Gem::showNum() {
    find(QStringLiteral("Gem_Num")).setText(QString::number(num));
}

void Pay_Gem::Add_Button() {
    if (num == std::numeric_limits<qint32>::max()) return;
    ++num;
    showNum();
}

void Pay_Gem::Cut_Button() {
    if (num <= 0) return;
    --num;
    showNum();
}

void Pay_Gem::onValueChange(const QString& val) {
    // Only typing counts: the buttons write the field without focus.
    if (!find(QStringLiteral("Gem_Num")).property("activeFocus").toBool()) return;
    bool ok = false;
    const int v = val.trimmed().toInt(&ok);
    num = ok ? v : 0;
}

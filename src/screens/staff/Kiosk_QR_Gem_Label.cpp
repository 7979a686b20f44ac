#include "Kiosk_QR_Gem_Label.h"

void Kiosk_QR_Gem_Label::start() {
    Gem = find(QStringLiteral("Gem"));
    GemName = find(QStringLiteral("GemName"));
    CountX = find(QStringLiteral("CountX"));
}

void Kiosk_QR_Gem_Label::SetUp(const QString& gemImg, const QString& gemName, qint32 count, bool isLong) {
    Gem.setPicture(gemImg);
    GemName.setText(gemName);
    CountX.setText(QStringLiteral("x ") + QString::number(count) + QLatin1Char(' '));
    GemName.setVisible(isLong);
}

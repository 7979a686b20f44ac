#pragma once
// One label of the kiosk's allocation display: a gem's picture, its name and the count.

#include "ElementScript.h"

#include <QString>

class Kiosk_QR_Gem_Label : public ElementScript {
    Q_OBJECT

  public:
    UiElement Gem;
    UiElement GemName;
    UiElement CountX;

    void SetUp(const QString& gemImg, const QString& gemName, qint32 count, bool isLong);

  protected:
    void start() override;
};

#pragma once
// One bar of the profile's gem chart: a kind's count against the largest count.

#include "ElementScript.h"

#include <QString>

class Gem_Bar : public ElementScript {
    Q_OBJECT

  public:
    UiElement msg; // the count text
    QString gem;
    QString max_num = QStringLiteral("0");
    QString num = QStringLiteral("0");
    float bar_percent = 0;

    void Setup();
    // The largest whole number among the non-empty texts, as text; "0" when there is none.
    static QString MaxNum(const QStringList& array);

  protected:
    void start() override;
};

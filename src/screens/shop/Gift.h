#pragma once
// One gift row: name and what is left, with the picture when the product has one.

#include "ElementScript.h"

#include <QString>
#include <QStringList>

class Gift : public ElementScript {
    Q_OBJECT

  public:
    QString title;
    QString num;
    QString img_url; // the product's picture path as the server gives it
    QStringList gem_price = QStringList(7, QStringLiteral("0"));
    UiElement bg;
    UiElement img_bg;

    // The number under the name, `num` between `before` and `after`; empty for an unlimited stock.
    static QString numText(const QString& num, const QString& before, const QString& after);

  protected:
    void start() override;
};

#pragma once
// One allocation row of the buy page: how many gems of one kind go into the purchase.

#include "ElementScript.h"

#include <QColor>
#include <QList>
#include <QString>

class Pay_Gem : public ElementScript {
    Q_OBJECT

  public:
    QString title;
    qint32 gem_num = 0; // the row's gem kind, 0-based
    qint32 num = 0;
    QList<QColor> gemBG;

  public slots:
    void Add_Button();
    void Cut_Button();
    void onValueChange(const QString& val);

  protected:
    void start() override;

  private:
    void showNum();
};

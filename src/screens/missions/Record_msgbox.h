#pragma once
// One record box of the reward list: title, date, a row per gem kind the record changes, and
// its message. The list re-binds the same few boxes to whichever records are in view.

#include "ElementScript.h"

#include <QList>
#include <QString>
#include <QStringList>

class Record_msgbox : public ElementScript {
    Q_OBJECT

  public:
    QString text;
    QStringList gem_name;
    QList<qint32> gem_num;
    QString description;
    QString date;
    float total_gem = 0;
    float margin = 0;
    UiElement List;
    QString Record_Gem = QStringLiteral("Record_Gem");
    UiElement Record_Description;
    QList<UiElement> Gems;

    // Rebuilds the box from its fields.
    void SetUp();

    // Layout height of the gem row template, measured once.
    static double gemTemplateHeight(const UiElement& under);

  private:
    void bindElements();
};

#pragma once
// One gem row of a record box: the kind's picture and "<count> <key> star".

#include "ElementScript.h"

#include <QString>

class Record_Gem : public ElementScript {
    Q_OBJECT

  public:
    QString gem;
    QString num;

    // The gem key of a server gem tag ("學業" gives "A"); empty for any other name.
    static QString keyOf(const QString& gem);

  protected:
    void start() override;
};

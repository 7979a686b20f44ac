#pragma once
// One row of the gem ranking: place, student line and the count of the ranked gem kind.

#include "ElementScript.h"

#include <QString>

class Rank_A_Box : public ElementScript {
    Q_OBJECT

  public:
    QString rank;
    QString rank_name;
    QString gem;
    QString gem_num;

    // The gem key of a ranking gem kind named in Chinese ("責任" -> "R"); "" for any other name.
    static QString gemKey(const QString& chineseName);
    // The picture of that kind from user_info.gem_dict, or "" when the kind is unknown.
    static QString gemPicture(const QString& chineseName);

  protected:
    void start() override;
};

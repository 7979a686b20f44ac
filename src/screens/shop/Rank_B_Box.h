#pragma once
// One row of the overall ranking: place, student line and the count over all gem kinds.

#include "ElementScript.h"

#include <QString>

class Rank_B_Box : public ElementScript {
    Q_OBJECT

  public:
    QString rank;
    QString rank_name;
    QString gem_num;

  protected:
    void start() override;
};

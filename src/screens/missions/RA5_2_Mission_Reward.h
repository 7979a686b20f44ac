#pragma once
// The reward page for one level of one mission, where staff award it to a student.

#include "MissionWebPage.h"

class RA5_2_Mission_Reward : public MissionWebPage {
    Q_OBJECT

  public:
    static qint32 level_num; // the level chosen on the details screen, 0-based

    static QUrl pageAddress();

  protected:
    QUrl address() const override { return pageAddress(); }
};

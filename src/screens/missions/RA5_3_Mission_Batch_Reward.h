#pragma once
// The batch reward page of one mission: a level to several students at once.

#include "MissionWebPage.h"

class RA5_3_Mission_Batch_Reward : public MissionWebPage {
    Q_OBJECT

  public:
    static qint32 level_num; // not used by this page

    static QUrl pageAddress();

  protected:
    QUrl address() const override { return pageAddress(); }
};

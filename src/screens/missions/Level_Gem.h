#pragma once
// One level row of the mission details: the level's title and the gems it awards; staff get
// the button to the level's reward page.

#include "ElementScript.h"

class Level_Gem : public ElementScript {
    Q_OBJECT

  public:
    qint32 level_num = 0;
    qint32 gem = 1;
    UiElement Redeem_Button;

    // "5" for 5, "2.5" for 2.5.
    static QString awardText(float award);

  public slots:
    void GoToMission_Reward_btn();

  protected:
    void start() override;
};

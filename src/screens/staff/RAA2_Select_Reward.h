#pragma once
// The staff's choice of reward method: one student's QR code, the batch page or the kiosk.

#include "ScreenScript.h"

class RAA2_Select_Reward : public ScreenScript {
    Q_OBJECT

  public:
    UiElement Canvas_9_16;
    UiElement Canvas_3_4;

    void opening() override;

  public slots:
    void Reward_A_btn();
    void Reward_B_btn();
    void Reward_C_btn();
    void Back_btn();
    void Home_btn();
};

#pragma once
// The choice between the gem ranking and the overall ranking.

#include "ScreenScript.h"

class RA7_Select_Ranking : public ScreenScript {
    Q_OBJECT

  public:
    UiElement Canvas_9_16;
    UiElement Canvas_3_4;

    void opening() override;

  public slots:
    void Ranking_A_btn();
    void Ranking_B_btn();
    void Back_btn();
    void Home_btn();
};

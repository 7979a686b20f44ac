#pragma once
// One mission of the last list: tag, name, description, open period and a row per level.
// Everything comes from the shared mission dictionary; no request is made.

#include "ScreenScript.h"

#include <QString>

class RA5_1_Mission_Details : public ScreenScript {
    Q_OBJECT

  public:
    QString Level_Gem_Line_1 = QStringLiteral("Level_Gem_Line_1");
    QString Level_Gem_Line_2 = QStringLiteral("Level_Gem_Line_2");
    UiElement Level_Box;
    UiElement Mission_Level_List;
    UiElement Date_List;

    void opening() override;

  public slots:
    void BatchReward();
    void Back_btn();
    void Home_btn();

  private:
    void buildLevels();
    void layoutBox();
};

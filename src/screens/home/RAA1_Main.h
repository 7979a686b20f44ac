#pragma once
// The staff home: greeting with the position, the school's five gem kinds and six entries.
// Its gem answer fills the gem tables for the staff side (counts are zero: staff hold no gems).

#include "ScreenScript.h"

#include <QString>

class JsonNode;

class RAA1_Main : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement Canvas_9_16;
    UiElement Canvas_3_4;

    void opening() override;
    void GetGemsBySchool(const QString& school_id);

  public slots:
    void GoToPlan_btn();
    void GoToMission_btn();
    void GoToGift_btn();
    void GoToRanking_btn();
    void GoToReward_btn();
    void GoToRecord_btn();

  private:
    void onGems(const JsonNode& envelope, const QString& text);
};

#pragma once
// The student home: greeting, the five gem counts, the profile picture and the six entries.
// Its gem answer fills the gem tables the later screens read.

#include "ScreenScript.h"

#include <QString>

class JsonNode;

class RA3_Main : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement Canvas_9_16;
    UiElement Canvas_3_4;

    void opening() override;
    void GetUserGems(const QString& user_id, const QString& school_id);

    // The variant the screen shows; both carry the same element names.
    static UiElement activeCanvas(const ScreenScript* screen);
    // Both homes' gem answer: on a refusal or an empty result shows "msg02"/"msg03" and returns
    // false; otherwise stores the kinds' keys, pictures and descriptions and returns them.
    static bool storeGemAnswer(const JsonNode& envelope, JsonNode& kinds);

  public slots:
    void GoToPlan_btn();
    void GoToMission_btn();
    void GoToGift_btn();
    void GoToRanking_btn();
    void GoToRecord_btn();
    void GoToMyPlan_btn();

  private:
    void showCounts();
    void onGems(const JsonNode& envelope, const QString& text);
};

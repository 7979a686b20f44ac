#pragma once
// The top bar and side menu most screens carry. The design declares this script inside the
// `Top_meun` element; it starts when its screen opens.

#include "ElementScript.h"

#include <QtQml/qqmlregistration.h>

class Top_meun : public ElementScript {
    Q_OBJECT
    QML_NAMED_ELEMENT(Top_meunScript)

  public:
    UiElement Left_meun;
    // In the side panel, which is built after the screen's first frame: null until then.
    UiElement Reward_btn;
    UiElement MyPlan_btn;
    UiElement Version_Text;
    UiElement Meun_Background;

  public slots:
    void HamburgerMeun_btn();
    void Close_btn();
    void GoToMain_btn();
    void GoToInfo_btn();
    void GoToPlan_btn();
    void GoToMission_btn();
    void GoToGift_btn();
    void GoToRanking_btn();
    void GoToRecord_btn();
    void GoToReward_btn();
    void GoToMyPlan_btn();
    void logout_btn();

  protected:
    void start() override;

  private:
    void panelBuilt();
    static void leaveFor(const QString& screen);
};

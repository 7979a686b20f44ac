#pragma once
// The two mission pages (one level for one student, or a batch): the same design, the bottom
// bar shrunk on the wide layout, Back to the details and to the mission list.

#include "WebPageScreen.h"

class MissionWebPage : public WebPageScreen {
    Q_OBJECT

  public:
    UiElement BottomButton;
    UiElement ControllerSize;

    void opening() override;

  public slots:
    void Back_btn() override;
    void Back_mission_btn();

  protected:
    virtual QUrl address() const = 0;
};

#pragma once
// One plan row: empty with the write button, typing with save and cancel, or a plan with its
// two completion steps. The row sends its own add and completion requests.

#include "ElementScript.h"

#include <QString>

#include <functional>

class JsonNode;
struct RoutineSpec;

class MyPlan : public ElementScript {
    Q_OBJECT

  public:
    QString date;
    QString plan_id;
    QString plan;
    qint32 no = 0;
    qint32 plan_complete = 0;
    UiElement No_Text;
    UiElement MyPlan_Text;
    UiElement MyPlan_InputField;
    UiElement MyPlan_Button_1;
    UiElement MyPlan_Button_2;
    UiElement MyPlan_Button_3;
    UiElement MyPlan_Button_4;
    UiElement MyPlan_Button_5;

    void ADD_Planning(const QString& user_id, const QString& school_id, const QString& plan_text, int complete);
    void Complete_Planning(const QString& user_id, const QString& school_id, int complete);
    // The ticks of the completion steps done, from plan_complete.
    void complete_fun();

  public slots:
    void MyPlan_1_btn();
    void MyPlan_2_btn();
    void MyPlan_3_btn();
    void MyPlan_4_btn();
    void MyPlan_5_btn();

  protected:
    void start() override;

  private:
    void bindElements();
    // Sends one of the row's two requests; `done` follows a success.
    void sendPlan(RoutineSpec req, std::function<void(const JsonNode& envelope)> done);
};

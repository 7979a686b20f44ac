#include "MyPlan.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "MessageBox.h"
#include "Records.h"
#include "Routine.h"

#include <QColor>

namespace {
const QString kTick = QStringLiteral("Images/Goal/icon_tick");
} // namespace

void MyPlan::bindElements() {
    if (No_Text) return;
    No_Text = find(QStringLiteral("No_Text"));
    MyPlan_Text = find(QStringLiteral("MyPlan_Text"));
    MyPlan_InputField = find(QStringLiteral("MyPlan_InputField"));
    MyPlan_Button_1 = find(QStringLiteral("MyPlan_Button_1"));
    MyPlan_Button_2 = find(QStringLiteral("MyPlan_Button_2"));
    MyPlan_Button_3 = find(QStringLiteral("MyPlan_Button_3"));
    MyPlan_Button_4 = find(QStringLiteral("MyPlan_Button_4"));
    MyPlan_Button_5 = find(QStringLiteral("MyPlan_Button_5"));
}

void MyPlan::start() {
    bindElements();
    No_Text.setText(QString::number(no) + QLatin1Char(')'));
    const bool empty = plan.isEmpty();
    if (empty) {
        QColor grey = QColor::fromRgbF(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 0.5f);
        MyPlan_Text.setColor(grey);
    } else {
        MyPlan_Text.setText(plan);
        MyPlan_Text.setColor(QColor::fromRgbF(0, 0, 0, 1));
    }
    MyPlan_Button_1.setVisible(empty);
    MyPlan_Button_2.setVisible(false);
    MyPlan_Button_3.setVisible(false);
    MyPlan_Button_4.setVisible(!empty);
    MyPlan_Button_5.setVisible(!empty);
}

void MyPlan::complete_fun() {
    bindElements();
    if (plan_complete == 2) {
        MyPlan_Button_4.setInteractable(false);
        MyPlan_Button_5.setInteractable(false);
        MyPlan_Button_4.setPicture(kTick);
        MyPlan_Button_5.setPicture(kTick);
    } else if (plan_complete == 1) {
        MyPlan_Button_4.setInteractable(false);
        MyPlan_Button_4.setPicture(kTick);
    }
}

void MyPlan::MyPlan_1_btn() {
    MyPlan_Button_1.setVisible(false);
    MyPlan_Button_2.setVisible(true);
    MyPlan_Button_3.setVisible(true);
    MyPlan_Text.setVisible(false);
    MyPlan_InputField.setVisible(true);
}

void MyPlan::MyPlan_2_btn() {
    ADD_Planning(user_info::user_id, user_info::school_id, MyPlan_InputField.text(), 0);
}

void MyPlan::MyPlan_3_btn() {
    MyPlan_Button_1.setVisible(true);
    MyPlan_Button_2.setVisible(false);
    MyPlan_Button_3.setVisible(false);
    MyPlan_Text.setVisible(true);
    MyPlan_InputField.setVisible(false);
}

void MyPlan::MyPlan_4_btn() {
    Complete_Planning(user_info::user_id, user_info::school_id, 1);
}
void MyPlan::MyPlan_5_btn() {
    Complete_Planning(user_info::user_id, user_info::school_id, 2);
}

void MyPlan::ADD_Planning(const QString& user_id, const QString& school_id, const QString& plan_text, int complete) {
    RoutineSpec req =
        makeRequest(Endpoint::AddPlanning,
                    {{"user_id", user_id}, {"school_id", school_id}, {"plan_text", plan_text}, {"complete", complete}});
    req.overlay = false;
    req.style = FailureStyle::HostAwareDialog;
    sendPlan(std::move(req), [this, plan_text](const JsonNode& envelope) {
        plan = plan_text;
        MyPlan_Text.setText(plan_text); // in the colour the row had
        MyPlan_Text.setVisible(true);
        MyPlan_InputField.setVisible(false);
        plan_id = envelope["result"]["plan"].toJson();
        MyPlan_Button_2.setVisible(false);
        MyPlan_Button_3.setVisible(false);
        MyPlan_Button_4.setVisible(true);
        MyPlan_Button_5.setVisible(true);
    });
}

void MyPlan::Complete_Planning(const QString& user_id, const QString& school_id, int complete) {
    RoutineSpec req =
        makeRequest(Endpoint::CompletePlanning,
                    {{"user_id", user_id}, {"school_id", school_id}, {"plan_id", plan_id}, {"complete", complete}});
    req.overlay = false;
    req.style = FailureStyle::HostAwareDialog;
    sendPlan(std::move(req), [this, complete](const JsonNode&) {
        MyPlan_InputField.setInteractable(false);
        MyPlan_Button_1.setVisible(false);
        plan_complete = complete;
        complete_fun();
    });
}

void MyPlan::sendPlan(RoutineSpec req, std::function<void(const JsonNode& envelope)> done) {
    req.onAnswer = [this](const JsonNode&, const QString& text) {
        date = text;
        qCDebug(lcScreens).noquote() << text;
    };
    // A success needs no result: the server's message is shown as it came, then the row changes.
    req.expect = Expect{.result = ResultNeed::None};
    req.onGood = [done = std::move(done)](const JsonNode& envelope) {
        MessageBox::open_Message(envelope["result"]["message"].toJson());
        done(envelope);
    };
    runRoutine(this, std::move(req));
}

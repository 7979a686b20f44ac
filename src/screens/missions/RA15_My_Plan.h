#pragma once
// The signed-in user's five personal plans, loaded from the server each time the screen opens.

#include "ScreenScript.h"

#include <QString>

class JsonNode;

class RA15_My_Plan : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement List;
    QString MyPlan = QStringLiteral("MyPlan");

    void opening() override;
    void GetPlanning(const QString& user_id, const QString& school_id);

  public slots:
    void Back_btn();
    void Home_btn();

  private:
    void makeRows(const JsonNode& plans);
};

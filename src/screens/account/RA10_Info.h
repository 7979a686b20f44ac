#pragma once
// The profile: names, class and account, the gem chart (students), the gem descriptions and
// the way to the password change. The names are refreshed from the server.

#include "ScreenScript.h"

#include <QList>
#include <QString>
#include <QTimer>

class JsonNode;

class RA10_Info : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    QString Gem_Bar = QStringLiteral("Gem_Bar");
    UiElement Gem_Total;
    UiElement student_display;
    UiElement teacher_display;
    UiElement student_info_display;
    UiElement teacher_info_display;
    UiElement List;
    QString Gem_info = QStringLiteral("Gem_info");
    QList<UiElement> Gem_info_Total;
    UiElement Student_Gem_info_List;
    UiElement Teacher_Gem_info_List;
    bool edit = false;

    void opening() override;
    void GetUserProfileInformation(const QString& user_id, const QString& school_id);

  public slots:
    void Back_btn();
    void Home_btn();
    void Change_Password_btn();

  private:
    void buildBars();
    void onProfile(const JsonNode& envelope);
    void showConnectionMessage(const QString& text);
    void secondLayoutPass();

    QTimer frame_; // stands in for the per-frame update while `edit` is on
};

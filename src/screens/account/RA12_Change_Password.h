#pragma once
// The password change: checked on the device, sent, then a forced logout a few seconds later
// so the next login uses the new password.

#include "ScreenScript.h"

#include <QString>

class JsonNode;

class RA12_Change_Password : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement Now_Password;
    UiElement New_Password;
    UiElement Check_New_Password;
    // Seconds between a successful change and the logout.
    static double logoutDelay;

    void opening() override;
    void GetchangeUserPassword(const QString& school_id, const QString& user_id, const QString& user_password,
                               const QString& new_user_password);

  public slots:
    void GoToChange_Password_btn();
    void logout_Fun();
    void Back_btn();
    void Home_btn();

  private:
    void onChanged(const JsonNode& envelope);
};

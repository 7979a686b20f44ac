#pragma once
// The login screen: picks the tall or wide layout for the whole run, offers the remembered
// account (and logs in by itself with a remembered password), sends the login, fills the
// session record and opens the home screen of the identity.

#include "JsonNode.h"
#include "ScreenScript.h"

#include <QCoro/QCoroTask>

#include <QString>

class RA2_Login : public ScreenScript {
    Q_OBJECT

  public:
    QString date; // the last login answer
    UiElement username_InputField;
    UiElement password_InputField;
    UiElement login_Button;
    UiElement Canvas_9_16;
    UiElement Canvas_3_4;
    UiElement Version_Text;
    float ratio = 0;

    void opening() override;

    // Below this width/height the tall layout is used.
    static constexpr float kTallBelow = 0.65f;

  public slots:
    void loginOnClick();
    void Keeplogin();
    void Elearn_btn();
    void Upload();

    // A login is on its way: the button shows it and takes no second tap until the answer or
    // the transfer timeout.
    bool sending() const { return sending_; }

  private:
    bool sending_ = false;
    void setSending(bool on);
    UiElement toggle() const;
    bool remembering() const;
    void loggedIn(const JsonNode& result, const QString& account, const QString& password);
    float windowRatio() const;
};

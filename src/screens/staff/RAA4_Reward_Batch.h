#pragma once
// The staff reward page of the school's web site in a web panel: the batch form, or the page
// for the student code the scanner read.

#include "ScreenScript.h"

#include <QPointer>
#include <QUrl>

class WebPanel;

class RAA4_Reward_Batch : public ScreenScript {
    Q_OBJECT

  public:
    QPointer<WebPanel> webView;
    UiElement Left_meun;
    UiElement web_box;
    UiElement myUITransform;
    UiElement DateBox;

    void opening() override;

    // The page address for the signed-in staff member, with the held code when there is one.
    static QUrl pageUrl(const QString& rewardId);

  public slots:
    void Back_btn();
    void Home_btn();
    void meun_btn();
    void BackKey(); // the device's back key

  private:
    void followMenu();
};

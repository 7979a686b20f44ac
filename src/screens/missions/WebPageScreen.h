#pragma once
// What the three page screens share: a web panel on `web_box` following `myUITransform`, the
// offline status line, the device's back key going home, and the panel kept out of the way
// of the side menu and of dialogs.

#include "ScreenScript.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

class WebPanel;

class WebPageScreen : public ScreenScript {
    Q_OBJECT

  public:
    UiElement web_box;
    UiElement DateBox;
    UiElement Left_meun;
    WebPanel* webView = nullptr;
    UiElement myUITransform;

    ~WebPageScreen() override;

  public slots:
    virtual void Back_btn();
    void Home_btn();
    void meun_btn();

  protected:
    // Finds the shared elements and starts the per-frame check.
    void findElements();
    // True (and the status line says so) when the device has no network.
    bool showOfflineIfNeeded();
    void openPage(const QUrl& url);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void frame();
    bool dialogShown() const;

    QTimer frame_;
    QPointer<QObject> window_;
    bool backPressed_ = false;
};

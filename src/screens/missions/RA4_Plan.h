#pragma once
// The school's plan page.

#include "WebPageScreen.h"

class RA4_Plan : public WebPageScreen {
    Q_OBJECT

  public:
    QString date;

    void opening() override;
    static QUrl address();
};

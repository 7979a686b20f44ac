#pragma once
// The first screen: asks for the camera the scanning screens need, fills the text table, and
// moves on to the login screen after a fixed delay.

#include "ScreenScript.h"

#include <chrono>

class RA1_SplashScreen : public ScreenScript {
    Q_OBJECT

  public:
    // How long the splash stands; tests shorten it.
    static std::chrono::milliseconds delay;

    void opening() override;

  public slots:
    void gotoStart();
};

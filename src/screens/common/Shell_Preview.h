#pragma once
// Placeholder first screen: shows the shell with sample content and needs no sign-in.

#include "ScreenScript.h"

class Shell_Preview : public ScreenScript {
    Q_OBJECT

  public:
    void opening() override;
};

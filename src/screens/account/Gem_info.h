#pragma once
// One gem description box of the profile: the kind's picture and key beside its description.

#include "ElementScript.h"

#include <QString>

class Gem_info : public ElementScript {
    Q_OBJECT

  public:
    UiElement Box;
    UiElement Text_Box;
    bool modify = false;
    QString gem;
    QString about;

  protected:
    void start() override;
};

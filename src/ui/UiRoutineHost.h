#pragma once
// What request routines see of the UI: the overlay and the message dialog of their owner's
// screen. An owner whose screen is no longer open gets nothing.

#include "Routine.h"

class UiRoutineHost : public RoutineUi {
  public:
    void openOverlay(QObject* owner) override;
    QCoro::Task<> closeOverlay(QObject* owner, double seconds) override;
    void showMessage(QObject* owner, const QString& text) override;
};

#pragma once
// The loading overlay, attached under the current screen's `Background` so it goes with it.

#include "UiElement.h"

#include <QCoro/QCoroTask>
#include <QString>

class Data_MessageBox {
  public:
    static QString data_msgbox;  // the overlay's template
    static UiElement MessageBox; // the overlay of the current screen, or null

    // The current screen's `Background`, where the dialogs and the overlay go; null without one.
    static UiElement background();

    static void open_Data_Loading();
    // Waits `time` seconds, then hides the overlay; callers co_await it.
    static QCoro::Task<> close_Data_Loading(double time);
    // How many of those waits have not ended yet (a process that ends before them leaves their
    // routines suspended, which the leak checker reports).
    static int closesPending();
};

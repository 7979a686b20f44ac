#pragma once
// The message dialog and the loading overlay, attached under the current screen's
// `Background` so they go with it.

#include "ElementScript.h"

#include <QCoro/QCoroTask>
#include <QString>

class MessageBox : public ElementScript {
    Q_OBJECT

public:
    static UiElement messagebox; // the dialog created last
    QString message = QStringLiteral("-");
    UiElement message_text;

    // A new dialog on top of any already open.
    static void open_Message(const QString& message_text);

public slots:
    void close_btn();

protected:
    void start() override;
};

class Data_MessageBox {
public:
    static QString data_msgbox; // the overlay's template
    static UiElement MessageBox; // the overlay of the current screen, or null

    static void open_Data_Loading();
    // Waits `time` seconds, then hides the overlay; callers co_await it.
    static QCoro::Task<> close_Data_Loading(double time);
    // How many of those waits have not ended yet (a process that ends before them leaves their
    // routines suspended, which the leak checker reports).
    static int closesPending();
};

#pragma once
// The message dialog, attached under the current screen's `Background` so it goes with it.
// The loading overlay beside it is Data_MessageBox.

#include "Data_MessageBox.h"
#include "ElementScript.h"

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

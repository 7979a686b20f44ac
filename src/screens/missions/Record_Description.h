#pragma once
// The message panel of a record box. The design declares it inside the panel element.

#include "ElementScript.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class Record_Description : public ElementScript {
    Q_OBJECT
    QML_NAMED_ELEMENT(Record_DescriptionScript)

  public:
    QString description;

    // Takes the text and shows it at once, so a re-bound box never shows the last record's.
    void setDescription(const QString& text);
};

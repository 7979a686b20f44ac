#include "Record_Description.h"

#include "RecordLog.h"

Q_LOGGING_CATEGORY(lcRecords, "schoolgems.ui.records")

void Record_Description::setDescription(const QString& text) {
    description = text;
    find(QStringLiteral("Description_Text")).setText(description);
}

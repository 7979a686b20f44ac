#include "Record_Description.h"

void Record_Description::setDescription(const QString& text) {
    description = text;
    find(QStringLiteral("Description_Text")).setText(description);
}

#pragma once
// Log category of the record and plan screens; answers go here at debug level only.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRecords)

#pragma once
// Kept for callers that only need a refusal or an escaped value; pages are rendered by web/Page.h.
#include <QString>

namespace html {
QString esc(const QString& s);
// The one-message refusal page in the pages' style.
QString errorPage(const QString& message);
} // namespace html

#pragma once
// One line per request on stderr. Callers pass only paths, user ids and outcomes: never a
// password, pass code, key or the JSON of a request.
#include <QString>

namespace serverlog {
void setEnabled(bool on);
void line(const QString& text);
// Control characters as \xNN and the Unicode line separators as \uNNNN, so one call always
// writes one line.
QString escaped(const QString& text);
} // namespace serverlog

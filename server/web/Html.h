#pragma once
// Self-contained HTML for the staff pages: no outside assets, every outside value escaped.
#include <QString>

namespace html {
QString esc(const QString& s);
QString page(const QString& title, const QString& body);
QString errorPage(const QString& message);
} // namespace html

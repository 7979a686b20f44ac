#pragma once
// Every named element under an item, as JSON: path of names, shown, text, picture, enabled,
// accessible name and rectangle in canvas units (y down from the canvas top). The text of a
// password or pass-code field is never written.

#include <QJsonArray>

class QQuickItem;

namespace ElementDump {
QJsonArray dump(QQuickItem* root, QQuickItem* canvas);
// Buttons, fields, toggles, drop-downs and list rows: what a screen reader must be able to name.
bool isInteractive(QQuickItem* item);
QString accessibleName(QQuickItem* item);
} // namespace ElementDump

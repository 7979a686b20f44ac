#pragma once
// Every named element under an item, as JSON: path of names, shown, text, picture, enabled,
// accessible name and rectangle in canvas units (y down from the canvas top); with a backdrop,
// the colour of a shown text and the colour behind it. The text of a password or pass-code
// field is never written.

#include <QJsonArray>

class QQuickItem;
namespace TourColours {
class Backdrop;
}

namespace ElementDump {
QJsonArray dump(QQuickItem* root, QQuickItem* canvas, const TourColours::Backdrop* backdrop = nullptr);
// Buttons, fields, toggles, drop-downs and list rows: what a screen reader must be able to name.
bool isInteractive(QQuickItem* item);
QString accessibleName(QQuickItem* item);
} // namespace ElementDump

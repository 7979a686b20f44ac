import QtQuick
import Schoolgems.Ui

// A mission row for at most two rewarded gem kinds.
Mission_Row {
    objectName: "Mission_Line_1"
    slotWidth: 230
    slotText: Style.textLabel
}

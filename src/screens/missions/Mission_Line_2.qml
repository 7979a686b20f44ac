import QtQuick
import Schoolgems.Ui

// A mission row for three or four rewarded gem kinds.
Mission_Row {
    objectName: "Mission_Line_2"
    slotWidth: 150
    slotText: Style.textLabel
}

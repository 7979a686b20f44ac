import QtQuick
import Schoolgems.Ui

// A mission row for five rewarded gem kinds.
Mission_Row {
    objectName: "Mission_Line_3"
    slotWidth: 116
    slotText: Style.textCaption
}

import QtQuick
import Schoolgems.Ui

// A level row for five to eight rewarded gem kinds.
Level_Gem_Row {
    objectName: "Level_Gem_Line_2"
    slotRows: 2
    Rect.sizeDelta: Qt.point(0, 270)
}

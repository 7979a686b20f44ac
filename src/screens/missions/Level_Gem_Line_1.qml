import QtQuick
import Schoolgems.Ui

// A level row for up to four rewarded gem kinds.
Level_Gem_Row {
    objectName: "Level_Gem_Line_1"
    slotRows: 1
    Rect.sizeDelta: Qt.point(0, 170)
}

import QtQuick
import Schoolgems.Ui

// The list area of a ranking screen: a scroll view over `List`, whose rows the script places
// from its top. Its offsets are the design's; the script gives staff other ones.
Item {
    objectName: "Rank_List"
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    ScrollRect {
        anchors.fill: parent
        Item {
            objectName: "List"
            Rect.anchorMin: Qt.point(0, 1)
            Rect.anchorMax: Qt.point(1, 1)
            Rect.pivot: Qt.point(0.5, 1)
            Rect.sizeDelta: Qt.point(0, 40)
        }
    }
}

import QtQuick
import Schoolgems.Ui

// The loading overlay: covers the screen and takes its taps while a request is out.
Item {
    objectName: "Data_Loading"
    z: 2 // over the top bar
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Scrim {
        // A wait, not a dialog: the field being typed in keeps the focus.
        dialog: false
        color: "#99FBF7F0"
        MouseArea { anchors.fill: parent }
    }
    Card {
        anchors.centerIn: parent
        width: 300
        height: 300
        radius: 60
        BusyGem {
            anchors.centerIn: parent
            width: 190
            height: 190
        }
    }
}

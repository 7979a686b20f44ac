import QtQuick
import Schoolgems.Ui

// A gem picture with a neutral disc in its place while the kind has no picture yet.
Picture {
    id: pic
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: pic.status !== Image.Ready
        color: Style.divider
        border.color: Qt.darker(Style.divider, 1.12)
        border.width: 3
    }
}

import QtQuick
import Schoolgems.Ui

// The dialog screens copy themselves for camera and connection notices: a banner card
// with a gold edge.
Item {
    objectName: "MessageBox"
    Accessible.role: Accessible.Dialog
    z: 2 // over the top bar
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Scrim {
        MouseArea { anchors.fill: parent }
    }
    Card {
        anchors.centerIn: parent
        width: 900
        height: Math.max(440, text.implicitHeight + 330)
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 2
            width: 24
            radius: 12
            color: Style.accent
        }
        SgText {
            id: text
            objectName: "message_text"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: Style.space6
            anchors.leftMargin: Style.space6 + 24
            anchors.rightMargin: Style.space6
            font.pixelSize: Style.textBody
            text: "-"
        }
        SgButton {
            objectName: "close_btn"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Style.space4
            width: 320
            kind: "accent"
            text: "OK"
            onClicked: Script.object.close_btn()
        }
    }
}

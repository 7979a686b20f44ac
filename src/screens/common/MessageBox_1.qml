import QtQuick
import Schoolgems.Ui

// The message dialog: one text and a close button, over a dimmed screen.
Item {
    objectName: "MessageBox 1"
    Accessible.role: Accessible.Dialog
    z: 2 // over the top bar
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Scrim {
        MouseArea { anchors.fill: parent } // the screen below waits for the dialog
    }
    Card {
        id: card
        anchors.centerIn: parent
        width: 860
        // Without its button (a countdown that cannot be dismissed) the card closes up.
        height: closeBtn.visible ? Math.max(540, text.implicitHeight + 480)
                                 : Math.max(400, text.implicitHeight + 300)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: Style.space4
            width: 150
            height: 150
            radius: 75
            color: Style.accentSoft
            Picture {
                anchors.centerIn: parent
                width: 100
                height: 100
                picture: "Images/Gem/gem_1"
            }
        }
        SgText {
            id: text
            objectName: "message_text"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 230
            anchors.leftMargin: Style.space6
            anchors.rightMargin: Style.space6
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.textBody
            text: "-"
        }
        SgButton {
            id: closeBtn
            objectName: "close_btn"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Style.space4
            width: 420
            text: "OK"
            onClicked: Script.object.close_btn()
        }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The school plan page: the web panel fills the page area between the top bar and the
// bottom buttons.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Item {
            objectName: "web_box"
            Rect.anchorMin: Qt.point(0, 0)
            Rect.anchorMax: Qt.point(1, 1)
            Rect.sizeDelta: Qt.point(0, 0)
            Item {
                objectName: "myUITransform"
                Rect.anchorMin: Qt.point(0, 0)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.offsetMin: Qt.point(0, Style.buttonHeight + 2 * Style.space3)
                Rect.offsetMax: Qt.point(0, -150)
            }
        }
        Web_StatusLine { y: 560 }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Style.buttonHeight + 2 * Style.space3
            color: Style.surface
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 2; color: Style.divider }
            Row {
                anchors.fill: parent
                anchors.margins: Style.space3
                anchors.leftMargin: Style.space4
                anchors.rightMargin: Style.space4
                spacing: Style.space2
                SgButton {
                    objectName: "Back_btn"
                    width: (parent.width - parent.spacing) / 2
                    kind: "quiet"
                    text: "Back  返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - parent.spacing) / 2
                    text: "Home  主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "School Plan  學校計劃" }
    }
}

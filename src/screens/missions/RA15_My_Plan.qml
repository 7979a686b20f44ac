import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// My plans: five numbered rows the script builds from the server's list.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        SgText {
            id: intro
            x: Style.space4
            y: 150 + Style.space3
            width: parent.width - 2 * Style.space4
            text: "Set five goals and tick each step when it is done.  訂立五個目標，完成後逐步打勾。"
            font.pixelSize: Style.textCaption
            color: Style.inkMuted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        ScrollRect {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: intro.bottom
            anchors.topMargin: Style.space1
            anchors.bottom: actions.top

            Item {
                objectName: "List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 0)
            }
        }

        Rectangle {
            id: actions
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
                    Accessible.name: "Back 返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - parent.spacing) / 2
                    text: "Home  主頁"
                    Accessible.name: "Home 主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "My Plan  我的計劃" }
    }
}

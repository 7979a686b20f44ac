import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The design both mission pages share: the page area (`ControllerSize`) above a slim bar of
// three buttons (`BottomButton`), which the script shrinks on the wide layout.
Item {
    id: page
    property string title: ""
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
                objectName: "ControllerSize"
                Rect.anchorMin: Qt.point(0, 0)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.offsetMin: Qt.point(0, 120)
                Rect.offsetMax: Qt.point(0, -150)
                Item {
                    objectName: "myUITransform"
                    Rect.anchorMin: Qt.point(0, 0)
                    Rect.anchorMax: Qt.point(1, 1)
                    Rect.sizeDelta: Qt.point(0, 0)
                }
            }
        }
        Web_StatusLine { y: 560 }

        // The bar's band across the whole width, also when the bar itself is drawn smaller.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: bottomBar.height * bottomBar.scale
            color: Style.surface
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 2; color: Style.divider }
        }
        Rectangle {
            id: bottomBar
            objectName: "BottomButton"
            color: Style.surface
            Rect.anchorMin: Qt.point(0, 0)
            Rect.anchorMax: Qt.point(1, 0)
            Rect.pivot: Qt.point(0.5, 0)
            Rect.sizeDelta: Qt.point(0, 120)
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 2; color: Style.divider }
            Row {
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                anchors.leftMargin: Style.space4
                anchors.rightMargin: Style.space4
                spacing: Style.space2
                SgButton {
                    objectName: "Back_btn"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: parent.height
                    kind: "quiet"
                    text: "Back  返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Back_mission_btn"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: parent.height
                    kind: "quiet"
                    text: "Missions  任務"
                    onClicked: Script.object.Back_mission_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: parent.height
                    text: "Home  主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: page.title }
    }
}

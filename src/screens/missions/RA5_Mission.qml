import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The mission list: the tag filter under the top bar, the rows the script places from the
// list's top, and the screen's own message panel over the list.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Rectangle {
            id: filter
            anchors.left: parent.left
            anchors.right: parent.right
            y: 150
            height: 168
            color: Style.page
            SgText {
                x: Style.space4
                anchors.verticalCenter: parent.verticalCenter
                width: 300
                text: "Tag  類別"
                font.pixelSize: Style.textLabel
                font.weight: Font.DemiBold
                color: Style.inkMuted
                wrapMode: Text.NoWrap
            }
            Mission_DropDown {
                objectName: "DropDown"
                Accessible.name: "Tag 類別"
                x: 300
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - Style.space4
                height: 110
                onChosen: Script.object.OnValueChange()
            }
        }

        ScrollRect {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: filter.bottom
            anchors.bottom: actions.top

            Item {
                objectName: "List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 0)
            }
        }

        Card {
            objectName: "MessageBox"
            visible: false
            x: Style.space6
            y: 520
            width: parent.width - 2 * Style.space6
            height: 300
            SgText {
                objectName: "MessageBox_Text"
                anchors.fill: parent
                anchors.margins: Style.space4
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textBody
                color: Style.inkMuted
                text: ""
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

        Top_meun { title: "Missions  任務" }
    }
}

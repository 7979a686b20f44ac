pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// Kiosk setup: the gems each scan gives, a description, the running time and the pass code.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Card {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 150 + Style.space2
            anchors.leftMargin: Style.space3
            anchors.rightMargin: Style.space3
            height: form.implicitHeight + 2 * Style.space3

            Column {
                id: form
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Style.space3
                spacing: 10

                SgText {
                    text: "Gems for each scan  每次掃描的寶石"
                    font.pixelSize: Style.textLabel
                    font.weight: Font.Bold
                    wrapMode: Text.NoWrap
                }
                Repeater {
                    model: 5
                    Kiosk_GemElement {
                        required index
                        objectName: "GemElement_" + index
                        screenScript: Script.object
                        width: form.width
                    }
                }
                Kiosk_Field { objectName: "info"; width: form.width; label: "Description 描述" }
                Row {
                    spacing: Style.space1
                    Kiosk_Field { objectName: "day"; width: (form.width - 2 * Style.space1) / 3; labelWidth: 150
                                  label: "Days 日"; numeric: true; text: "0"; onEdited: Script.object.ChangedValueTime(0) }
                    Kiosk_Field { objectName: "hr"; width: (form.width - 2 * Style.space1) / 3; labelWidth: 150
                                  label: "Hours 時"; numeric: true; text: "0"; onEdited: Script.object.ChangedValueTime(1) }
                    Kiosk_Field { objectName: "min"; width: (form.width - 2 * Style.space1) / 3; labelWidth: 150
                                  label: "Mins 分"; numeric: true; text: "0"; onEdited: Script.object.ChangedValueTime(2) }
                }
                Kiosk_Field { objectName: "password"; width: form.width; label: "Pass code 密碼"; secret: true }
                Item {
                    width: form.width
                    height: 84
                    Login_Toggle {
                        objectName: "SavePreference"
                        Accessible.name: "Remember these settings 記住設定"
                        anchors.fill: parent
                        label: "Remember these settings  記住設定"
                    }
                }
                Row {
                    spacing: Style.space2
                    SgButton { objectName: "Back"; Accessible.name: "Back 返回"; width: (form.width - 2 * Style.space2) / 3
                               kind: "quiet"; text: "Back 返回"; onClicked: Script.object.Back() }
                    SgButton { objectName: "Home_btn"; Accessible.name: "Home 主頁"; width: (form.width - 2 * Style.space2) / 3
                               kind: "quiet"; text: "Home 主頁"; onClicked: Script.object.Home_btn() }
                    SgButton { objectName: "Submit"; Accessible.name: "Start kiosk 開始"; width: (form.width - 2 * Style.space2) / 3
                               kind: "accent"; text: "Start 開始"; onClicked: Script.object.Submit() }
                }
            }
        }
        Top_meun { title: "Gem kiosk  寶石站" }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The password change: three masked fields and a confirm button on one card.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Card {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 150 + Style.space4
            anchors.leftMargin: Style.space4
            anchors.rightMargin: Style.space4
            height: form.implicitHeight + 2 * Style.space4

            Column {
                id: form
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Style.space4
                spacing: Style.space3

                Row {
                    spacing: Style.space3
                    Rectangle {
                        width: 120
                        height: 120
                        radius: 60
                        color: Style.accentSoft
                        Picture {
                            anchors.centerIn: parent
                            width: 80
                            height: 80
                            picture: "Images/Gem/gem_3"
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        SgText {
                            text: "Change Password"
                            font.pixelSize: Style.textHeading
                            font.weight: Font.Bold
                            wrapMode: Text.NoWrap
                        }
                        SgText {
                            text: "更改密碼"
                            font.pixelSize: Style.textLabel
                            color: Style.inkMuted
                            wrapMode: Text.NoWrap
                        }
                    }
                }
                Info_PasswordField {
                    objectName: "Now_Password"
                    width: parent.width
                    caption: "Current password  現有密碼"
                }
                Info_PasswordField {
                    objectName: "New_Password"
                    width: parent.width
                    caption: "New password  新密碼"
                }
                Info_PasswordField {
                    objectName: "Check_New_Password"
                    width: parent.width
                    caption: "Confirm new password  確認新密碼"
                }
                SgButton {
                    objectName: "GoToChange_Password_btn"
                    width: parent.width
                    kind: "accent"
                    text: "Change Password  更改密碼"
                    onClicked: Script.object.GoToChange_Password_btn()
                }
            }
        }

        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Style.space4
            spacing: Style.space3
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

        Top_meun { title: "My Profile  個人資料" }
    }
}

import QtQuick
import Schoolgems.Ui

// The kiosk's feedback panel (after each scan) and exit panel (pass code), both over the feed.
Item {
    id: panels
    anchors.fill: parent
    property var screenScript

    Item {
        objectName: "FeedbackPanel"
        Accessible.name: "Scan result 掃描結果"
        Accessible.role: Accessible.Dialog
        anchors.fill: parent
        visible: false
        Scrim {}
        MouseArea { anchors.fill: parent }
        Card {
            objectName: "BG"
            anchors.centerIn: parent
            width: 860
            height: 900
            Picture {
                objectName: "Icon"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: Style.space6
                width: 320
                height: 320
                picture: "Images/Kiosk/success"
            }
            // In the failure text's place after an award.
            SgText {
                visible: !failMessage.visible
                anchors.top: parent.top
                anchors.topMargin: 470
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Gems awarded!  已頒發寶石"
                color: Style.success
                font.pixelSize: Style.textHeading
                font.weight: Font.DemiBold
            }
            SgText {
                id: failMessage
                objectName: "FailMessage"
                // A scan kept on the phone to be sent later: not a failure.
                property bool saved: false
                anchors.top: parent.top
                anchors.topMargin: 440
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                height: 200
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 24
                text: ""
                color: saved ? Style.primary : Style.danger
            }
            SgText {
                objectName: "Second3"
                anchors.bottom: okButton.top
                anchors.bottomMargin: Style.space2
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Back in 3s..."
                color: Style.inkMuted
                font.pixelSize: Style.textLabel
                wrapMode: Text.NoWrap
            }
            SgButton {
                id: okButton
                objectName: "clickOK"
                Accessible.name: "OK 確定"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space4
                anchors.horizontalCenter: parent.horizontalCenter
                width: 420
                text: "OK 確定"
                onClicked: panels.screenScript.clickOK()
            }
        }
    }

    Item {
        objectName: "QuitPanel"
        Accessible.name: "Leave the kiosk 離開寶石站"
        Accessible.role: Accessible.Dialog
        anchors.fill: parent
        visible: false
        Scrim {}
        MouseArea { anchors.fill: parent }
        Card {
            anchors.centerIn: parent
            width: 900
            height: 760
            SgText {
                id: quitTitle
                anchors.top: parent.top
                anchors.topMargin: Style.space6
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                horizontalAlignment: Text.AlignHCenter
                text: "Enter the pass code to leave\n輸入密碼以離開"
                font.pixelSize: Style.textBody
                font.weight: Font.DemiBold
            }
            Rectangle {
                id: codeBox
                anchors.top: quitTitle.bottom
                anchors.topMargin: Style.space4
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space6
                height: 120
                radius: Style.radiusSmall + 8
                color: Style.page
                border.width: codeInput.activeFocus ? 4 : 2
                border.color: codeInput.activeFocus ? Style.primary : Style.divider
                TextInput {
                    id: codeInput
                    objectName: "passcode"
                    Accessible.name: "Pass code 密碼"
                    anchors.fill: parent
                    anchors.leftMargin: Style.space3
                    anchors.rightMargin: Style.space3
                    verticalAlignment: TextInput.AlignVCenter
                    font.family: Style.fontFamily
                    font.pixelSize: Style.textBody
                    color: Style.ink
                    clip: true
                    echoMode: TextInput.Password
                    passwordCharacter: "\u2022"
                    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                }
            }
            SgText {
                objectName: "WrongPasscodeLabel"
                anchors.top: codeBox.bottom
                anchors.topMargin: Style.space2
                anchors.horizontalCenter: parent.horizontalCenter
                visible: false
                text: "Wrong pass code 密碼錯誤"
                color: Style.danger
                font.pixelSize: Style.textLabel
                wrapMode: Text.NoWrap
            }
            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space4
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Style.space3
                SgButton {
                    objectName: "ClickCancel"
                    Accessible.name: "Cancel 取消"
                    width: 360
                    kind: "quiet"
                    text: "Cancel 取消"
                    onClicked: panels.screenScript.ClickCancel()
                }
                SgButton {
                    objectName: "ClickConfirm"
                    Accessible.name: "Confirm 確認"
                    width: 360
                    text: "Confirm 確認"
                    onClicked: panels.screenScript.ClickConfirm()
                }
            }
        }
    }
}

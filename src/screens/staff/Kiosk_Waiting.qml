import QtQuick
import Schoolgems.Ui

// Scans kept on the phone while the network is down: how many wait, and the panel that asks
// before leaving with some still waiting (and lists those the server refused when sent).
// Hidden unless the deployment keeps scans; the script fills both.
Item {
    id: waitingPanels
    anchors.fill: parent
    property var screenScript

    Rectangle {
        anchors.top: parent.top
        anchors.topMargin: 210
        anchors.horizontalCenter: parent.horizontalCenter
        width: waitingText.implicitWidth + 2 * Style.space3
        height: waitingText.implicitHeight + Style.space2
        radius: Style.radiusSmall + 8
        color: "#CC0A4A53"
        visible: waitingText.text !== ""
        SgText {
            id: waitingText
            objectName: "KioskWaiting"
            anchors.centerIn: parent
            text: ""
            horizontalAlignment: Text.AlignHCenter
            color: Style.inkOnPrimary
            font.pixelSize: Style.textLabel
            wrapMode: Text.NoWrap
        }
    }

    Item {
        objectName: "KioskLeavePanel"
        Accessible.name: "Scans waiting 等待傳送的掃描"
        anchors.fill: parent
        visible: false
        Scrim {}
        MouseArea { anchors.fill: parent }
        Card {
            anchors.centerIn: parent
            width: 940
            height: 1200
            SgText {
                id: leaveTitle
                objectName: "LeaveTitle"
                anchors.top: parent.top
                anchors.topMargin: Style.space6
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.pixelSize: Style.textBody
                font.weight: Font.DemiBold
            }
            SgText {
                id: refusedTitle
                objectName: "RefusedTitle"
                anchors.top: leaveTitle.bottom
                anchors.topMargin: Style.space4
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                visible: false
                text: "Not sent: refused by the server  未能傳送: 伺服器拒絕"
                color: Style.danger
                font.pixelSize: Style.textLabel
            }
            SgText {
                objectName: "RefusedText"
                anchors.top: refusedTitle.bottom
                anchors.topMargin: Style.space2
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: buttons.top
                anchors.margins: Style.space4
                text: ""
                clip: true
                font.pixelSize: Style.textCaption
            }
            Column {
                id: buttons
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space4
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Style.space2
                SgButton {
                    objectName: "ClearRefused"
                    Accessible.name: "Clear the list 清除列表"
                    width: 620
                    kind: "quiet"
                    visible: false
                    text: "Clear the list 清除列表"
                    onClicked: waitingPanels.screenScript.ClearRefused()
                }
                SgButton {
                    objectName: "KeepWaiting"
                    Accessible.name: "Keep waiting 繼續等待"
                    width: 620
                    text: "Keep waiting 繼續等待"
                    onClicked: waitingPanels.screenScript.KeepWaiting()
                }
                SgButton {
                    objectName: "LeaveForLater"
                    Accessible.name: "Leave 離開"
                    width: 620
                    kind: "quiet"
                    text: "Leave them for later 留待下次"
                    onClicked: waitingPanels.screenScript.LeaveForLater()
                }
            }
        }
    }
}

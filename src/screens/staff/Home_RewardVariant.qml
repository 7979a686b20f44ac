import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// One layout variant of the reward choice: a heading, three methods, Back and Home.
Item {
    id: variant
    property bool tall: true
    signal chosen(string handler)
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 150 + Style.space4
        anchors.leftMargin: Style.space4
        anchors.rightMargin: Style.space4
        spacing: variant.tall ? Style.space4 : Style.space3
        readonly property real optionHeight: variant.tall ? 320 : 250

        Column {
            width: parent.width
            spacing: 6
            SgText {
                text: "Give Rewards  頒發獎勵"
                font.pixelSize: Style.textTitle
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
            }
            SgText {
                width: parent.width
                text: "Choose how to award gems  選擇頒發寶石的方式"
                color: Style.inkMuted
                font.pixelSize: Style.textLabel
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Home_RewardOption {
            objectName: "Reward_A_btn"
            width: parent.width; height: column.optionHeight
            picture: "Images/Kiosk/success"; tint: "#DFF3E6"
            label: "Scan a QR code"; subLabel: "掃描二維碼"
            detail: "Award one student by scanning the student's code"
            onClicked: variant.chosen("Reward_A_btn")
        }
        Home_RewardOption {
            objectName: "Reward_B_btn"
            width: parent.width; height: column.optionHeight
            picture: "Images/Mission/label_2"; tint: "#DDE8F8"
            label: "Batch reward"; subLabel: "批量獎勵"
            detail: "Award several students at once on the reward page"
            onClicked: variant.chosen("Reward_B_btn")
        }
        Home_RewardOption {
            objectName: "Reward_C_btn"
            width: parent.width; height: column.optionHeight
            picture: "Images/Gem/gem_6"; tint: "#EDE3FA"
            label: "Gem kiosk"; subLabel: "寶石站"
            detail: "Turn this phone into a kiosk that students scan in turn"
            onClicked: variant.chosen("Reward_C_btn")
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
            onClicked: variant.chosen("Back_btn")
        }
        SgButton {
            objectName: "Home_btn"
            width: (parent.width - parent.spacing) / 2
            text: "Home  主頁"
            onClicked: variant.chosen("Home_btn")
        }
    }
}

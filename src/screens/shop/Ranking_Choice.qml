import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// One layout variant of the ranking choice: a heading, the two rankings, Back and Home.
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
        readonly property real optionHeight: variant.tall ? 420 : 330

        Column {
            width: parent.width
            spacing: 6
            SgText {
                text: "Rankings  排行榜"
                font.pixelSize: Style.textTitle
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
            }
            SgText {
                width: parent.width
                text: "See where the gem stars stand  看看誰是寶石之星"
                color: Style.inkMuted
                font.pixelSize: Style.textLabel
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Home_RewardOption {
            objectName: "Ranking_A_btn"
            width: parent.width; height: column.optionHeight
            picture: "Images/Gem/gem_1"; tint: "#FBE3E4"
            label: "Gem ranking"; subLabel: "寶石排名"
            detail: "Rank by one gem kind, for the school or one class"
            Accessible.role: Accessible.Button
            Accessible.name: "Gem ranking 寶石排名"
            onClicked: variant.chosen("Ranking_A_btn")
        }
        Home_RewardOption {
            objectName: "Ranking_B_btn"
            width: parent.width; height: column.optionHeight
            picture: "Images/Ranking/ranking1"; tint: "#FDF1D6"
            label: "Overall ranking"; subLabel: "總排名"
            detail: "Rank by all five gem kinds together"
            Accessible.role: Accessible.Button
            Accessible.name: "Overall ranking 總排名"
            onClicked: variant.chosen("Ranking_B_btn")
        }
    }
    Ranking_Actions {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.space4
        height: Style.buttonHeight
        onBack: variant.chosen("Back_btn")
        onHome: variant.chosen("Home_btn")
    }
}

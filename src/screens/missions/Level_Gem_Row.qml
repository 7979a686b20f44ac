pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui

// The common body of both level rows: the title on top, the reward slots below it in rows of
// four, and the staff's redeem button on the right. Slots are placed by layout rectangle, so
// the script can spread them when the button is not there.
Item {
    id: row
    property int slotRows: 1
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 170)

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: Style.space1
        radius: Style.radiusSmall
        color: Style.primarySoft
    }
    SgText {
        id: levelTitle
        objectName: "Title"
        x: Style.space2
        y: 8
        width: parent.width - 2 * Style.space2 - 230
        height: 52
        font.pixelSize: Style.textLabel
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: ""
    }
    Item {
        objectName: "Reward_Gem_Box"
        x: Style.space2
        y: 62
        width: parent.width - 2 * Style.space2
        height: 96 * row.slotRows
        Item {
            objectName: "Margin"
            anchors.fill: parent
            Repeater {
                model: 4 * row.slotRows
                Rectangle {
                    id: gemSlot
                    required property int index
                    objectName: "Reward_gem_" + (index + 1)
                    visible: false
                    Rect.anchorMin: Qt.point(0, 1)
                    Rect.anchorMax: Qt.point(0, 1)
                    Rect.pivot: Qt.point(0, 1)
                    Rect.anchoredPosition: Qt.point((index % 4) * 150, -Math.floor(index / 4) * 100)
                    Rect.sizeDelta: Qt.point(138, 88)
                    radius: 44
                    color: Style.surface
                    Picture {
                        objectName: "Reward_gem_" + (gemSlot.index + 1) + "_Image"
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 56
                        height: 56
                        picture: ""
                    }
                    SgText {
                        objectName: "Reward_gem_" + (gemSlot.index + 1) + "_Text"
                        x: 72
                        width: parent.width - x - 8
                        height: parent.height
                        font.pixelSize: Style.textLabel
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 18
                        wrapMode: Text.NoWrap
                        text: ""
                    }
                }
            }
        }
    }
    SgButton {
        objectName: "Redeem_Button"
        visible: false
        anchors.right: parent.right
        anchors.rightMargin: Style.space2
        y: 40
        width: 240
        height: 96
        kind: "accent"
        text: "Redeem  兌換"
        Accessible.name: "Redeem " + levelTitle.text + " 兌換"
        onClicked: Script.object.GoToMission_Reward_btn()
    }
}

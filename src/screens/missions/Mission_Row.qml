import QtQuick
import Schoolgems.Ui

// The common body of the three mission rows: a card 540 high in a 580 pitch. The rows differ
// in how much room each reward slot gets.
Item {
    id: row
    property int slotWidth: 200
    property int slotText: Style.textLabel
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 580)

    Card {
        objectName: "Mission_Bg_1"
        x: Style.space4
        y: 0
        width: parent.width - 2 * Style.space4
        height: 540

        Picture {
            objectName: "Tyep"
            x: Style.space3
            y: Style.space3 - 6
            width: 80
            height: 80
            picture: "Images/Mission/label_1"
            SgText {
                objectName: "Text"
                x: parent.width + Style.space1
                width: 420
                height: parent.height
                font.pixelSize: Style.textLabel
                font.weight: Font.Bold
                color: Style.primary
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: ""
            }
        }
        Rectangle {
            objectName: "repeat_mission"
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: Style.space3
            width: Math.min(repeatText.implicitWidth + 2 * Style.space2, parent.width - 400)
            height: 68
            radius: 34
            color: Style.accentSoft
            SgText {
                id: repeatText
                objectName: "Text"
                anchors.fill: parent
                anchors.leftMargin: Style.space2
                anchors.rightMargin: Style.space2
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textCaption
                font.weight: Font.DemiBold
                color: Style.accentDark
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: ""
            }
        }
        Image {
            objectName: "Finished_icon"
            visible: false
        }
        SgText {
            objectName: "Title"
            x: Style.space3
            y: 124
            width: parent.width - 2 * Style.space3
            height: 66
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Content"
            x: Style.space3
            y: 196
            width: parent.width - 2 * Style.space3
            height: 100
            font.pixelSize: Style.textLabel
            color: Style.inkMuted
            verticalAlignment: Text.AlignTop
            maximumLineCount: 2
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Date"
            x: Style.space3
            y: 304
            width: parent.width - 2 * Style.space3
            height: 48
            font.pixelSize: Style.textCaption
            color: Style.primary
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: ""
        }
        Rectangle {
            objectName: "Mission_Bg_2"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2
            height: 170
            radius: Style.radiusCard - 2
            color: Style.primarySoft

            Row {
                id: rewardBox
                objectName: "Reward_Box"
                x: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                height: 96
                spacing: Style.space1
                Repeater {
                    model: 7
                    Rectangle {
                        objectName: "Reward_gem_" + (index + 1)
                        visible: false
                        width: row.slotWidth
                        height: 96
                        radius: 48
                        color: Style.surface
                        Picture {
                            objectName: "Reward_gem_" + (index + 1) + "_Image"
                            x: row.slotWidth < 140 ? 8 : 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.slotWidth < 140 ? 48 : 60
                            height: width
                            picture: ""
                        }
                        SgText {
                            objectName: "Reward_gem_" + (index + 1) + "_Text"
                            x: row.slotWidth < 140 ? 60 : 80
                            width: parent.width - x - (row.slotWidth < 140 ? 6 : 12)
                            height: parent.height
                            font.pixelSize: row.slotText
                            font.weight: Font.Bold
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 18
                            wrapMode: Text.NoWrap
                            text: ""
                        }
                    }
                }
            }
            // A levelled mission shows no gems here; its levels do, on the details.
            SgText {
                visible: !rewardBox.children[0].visible
                x: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 2 * Style.space3 - 260
                text: "Rewards by level  按等級獎勵"
                font.pixelSize: Style.textCaption
                font.weight: Font.DemiBold
                color: Style.primary
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            SgButton {
                objectName: "Details_btn"
                anchors.right: parent.right
                anchors.rightMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: 230
                height: 100
                text: "Details  詳情"
                onClicked: script.Details_btn()
            }
        }
    }
}

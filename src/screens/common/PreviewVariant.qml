import QtQuick
import Schoolgems.Ui

// One layout variant of the preview screen.
Item {
    id: variant
    property bool tall: true
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Column {
        anchors.fill: parent
        anchors.topMargin: 150 + Style.space4
        anchors.leftMargin: Style.space4
        anchors.rightMargin: Style.space4
        spacing: variant.tall ? Style.space4 : Style.space3

        Card {
            width: parent.width
            height: 300
            Picture {
                id: face
                anchors.left: parent.left
                anchors.leftMargin: Style.space4
                anchors.verticalCenter: parent.verticalCenter
                width: 200
                height: 200
                picture: "Images/profile2"
            }
            Column {
                anchors.left: face.right
                anchors.leftMargin: Style.space4
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Style.space1
                SgText { text: "Chan Siu Ming  陳小明"; font.pixelSize: Style.textHeading; font.weight: Font.Bold }
                SgText { text: "Class 4B (12)"; color: Style.inkMuted; font.pixelSize: Style.textLabel }
                Rectangle {
                    width: 300; height: 64; radius: 32; color: Style.accentSoft
                    SgText { anchors.centerIn: parent; text: "50 gems  寶石"; font.pixelSize: Style.textCaption
                             font.weight: Font.DemiBold; color: Style.accentDark }
                }
            }
        }
        PreviewGems {
            width: parent.width
            height: variant.tall ? 580 : 310
            columns: variant.tall ? 3 : 5
        }
        Row {
            spacing: Style.space3
            width: parent.width
            SgButton { width: (parent.width - Style.space3) / 2; text: "Missions  任務" }
            SgButton { width: (parent.width - Style.space3) / 2; text: "Rankings  排行榜"; kind: "accent" }
        }
        Card {
            width: parent.width
            height: 220
            Picture {
                id: tick
                anchors.left: parent.left
                anchors.leftMargin: Style.space4
                anchors.verticalCenter: parent.verticalCenter
                width: 110
                height: 110
                picture: "Images/Goal/icon_tick"
            }
            SgText {
                anchors.left: tick.right
                anchors.leftMargin: Style.space3
                anchors.right: parent.right
                anchors.rightMargin: Style.space4
                anchors.verticalCenter: parent.verticalCenter
                text: "Helped tidy the library  協助整理圖書館"
                font.pixelSize: Style.textLabel
            }
        }
    }
}

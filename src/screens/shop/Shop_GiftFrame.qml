import QtQuick
import Schoolgems.Ui

// The product frame of the buy page: picture and name. The confirm pop-up shows a copy.
Item {
    objectName: "Shop_GiftFrame"
    Rect.anchorMin: Qt.point(0.5, 0.5)
    Rect.anchorMax: Qt.point(0.5, 0.5)
    Rect.pivot: Qt.point(0.5, 0.5)
    Rect.sizeDelta: Qt.point(880, 340)

    Rectangle {
        objectName: "img_bg"
        anchors.fill: parent
        radius: Style.radiusCard
        color: Style.accentSoft
        border.color: Style.divider
        border.width: 2

        Rectangle {
            id: maskFrame
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 300
            height: 300
            radius: Style.radiusSmall
            color: Style.surface
            Item {
                objectName: "Mask"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                Picture {
                    objectName: "img"
                    anchors.fill: parent
                    picture: "Images/Shop/gift"
                }
            }
        }
        SgText {
            objectName: "Title_Text"
            anchors.left: maskFrame.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 2 * Style.space2
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            maximumLineCount: 4
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            text: ""
        }
    }
}

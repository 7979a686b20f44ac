import QtQuick
import Schoolgems.Ui

// One bar of the gem chart. The row itself has no height: the script places its centre line,
// and the band around it holds picture, key, bar and count.
Item {
    objectName: "Gem_Bar"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 0.5)
    Rect.sizeDelta: Qt.point(-15, 0)

    Item {
        id: band
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 54

        Info_GemPicture {
            objectName: "Gem_Image"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 50
            height: 50
            picture: ""
        }
        SgText {
            objectName: "Gem_Name"
            x: 78
            width: 62
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: Style.textLabel
            font.weight: Font.Bold
            color: Style.inkMuted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        Rectangle {
            id: track
            x: 150
            anchors.verticalCenter: parent.verticalCenter
            width: 600
            height: 30
            radius: 15
            color: Style.page
            border.color: Style.divider
            border.width: 2

            Rectangle {
                objectName: "Bar"
                radius: 15
                color: Style.primary
                Rect.anchorMin: Qt.point(0, 0.5)
                Rect.anchorMax: Qt.point(0, 0.5)
                Rect.pivot: Qt.point(0, 0.5)
                Rect.anchoredPosition: Qt.point(0, 0)
                Rect.sizeDelta: Qt.point(600, 30)
            }
        }
        SgText {
            objectName: "Text"
            anchors.left: track.right
            anchors.leftMargin: Style.space2
            anchors.right: parent.right
            anchors.rightMargin: Style.space2
            anchors.verticalCenter: parent.verticalCenter
            height: 50
            font.pixelSize: 200
            font.weight: Font.Bold
            fontSizeMode: Text.Fit
            minimumPixelSize: 8
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignLeft
            text: "0"
        }
    }
}

import QtQuick
import Schoolgems.Ui

// One gem description: the kind's picture and key beside its description. The script sets
// the height from the text, so a long description grows the box instead of spilling out.
Item {
    objectName: "Gem_info"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(-96, 300)

    Card { anchors.fill: parent }
    Info_GemPicture {
        objectName: "Gem_Image"
        x: Style.space3
        y: Style.space3
        width: 96
        height: 96
        picture: ""
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.bottom
            anchors.topMargin: Style.space1
            width: 72
            height: 48
            radius: 24
            color: Style.primary
            SgText {
                objectName: "Gem_Text"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textLabel
                font.weight: Font.Bold
                color: Style.inkOnPrimary
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: ""
            }
        }
    }
    SgText {
        x: 168
        y: Style.space3
        width: parent.width - x - Style.space3
        text: "About this gem  寶石介紹"
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
        color: Style.primary
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    SgText {
        objectName: "Info_Text"
        x: 168
        y: 90
        width: parent.width - x - Style.space3
        font.pixelSize: Style.textLabel
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignTop
        lineHeight: 1.1
        text: ""
    }
}

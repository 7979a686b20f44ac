import QtQuick
import Schoolgems.Ui

// One gem of the kiosk's allocation: its picture, the count, and the name when it is alone.
Item {
    objectName: "Kiosk_QR_Gem_Label"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(0, 1)
    Rect.pivot: Qt.point(0, 1)
    Rect.sizeDelta: Qt.point(200, 160)

    Row {
        anchors.centerIn: parent
        spacing: Style.space1
        height: parent.height
        Picture {
            objectName: "Gem"
            width: Math.min(parent.height * 0.8, 120)
            height: width
            anchors.verticalCenter: parent.verticalCenter
            picture: "Images/Gem/gem_1"
        }
        SgText {
            objectName: "GemName"
            anchors.verticalCenter: parent.verticalCenter
            text: ""
            visible: false
            wrapMode: Text.NoWrap
            font.pixelSize: Style.textBody
            font.weight: Font.DemiBold
            color: Style.inkOnPrimary
        }
        SgText {
            objectName: "CountX"
            anchors.verticalCenter: parent.verticalCenter
            text: "x 0 "
            wrapMode: Text.NoWrap
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            color: Style.accent
        }
    }
}

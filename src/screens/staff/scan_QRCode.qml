import QtQuick
import Schoolgems.Ui

// The stand-alone scanner: the camera picture and a line for the code read.
Item {
    objectName: "scan_QRCode"
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)
    Rectangle {
        anchors.fill: parent
        color: "#10181C"
    }
    Item {
        objectName: "cameraTexture"
        anchors.fill: parent
        clip: true
    }
    SgText {
        objectName: "txtQRcode"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.space4
        horizontalAlignment: Text.AlignHCenter
        text: "Show a code to the camera  向鏡頭出示二維碼"
        color: Style.inkOnPrimary
        font.pixelSize: Style.textLabel
    }
}

import QtQuick
import Schoolgems.Ui

// One gem button of the gem ranking; its own picture is the pressed or plain background.
Item {
    id: button
    property url source: Pictures.source("Images/Ranking/gem_grey_bg")
    property string label: ""
    property color textColor: "black"
    signal clicked()
    Accessible.role: Accessible.Button
    Accessible.name: label

    Image {
        anchors.fill: parent
        source: button.source
        fillMode: Image.Stretch
        sourceSize: Qt.size(width, height)
    }
    Image {
        objectName: "Gem_Img"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 10
        width: 66
        height: 66
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(132, 132)
        source: ""
    }
    SgText {
        objectName: "Gem_Name"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        height: 44
        horizontalAlignment: Text.AlignHCenter
        text: button.label
        color: button.textColor
        // The pressed colours are near white on the yellow background: an outline keeps them legible.
        style: button.textColor.hslLightness > 0.6 ? Text.Outline : Text.Normal
        styleColor: "#9a6a00"
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}

import QtQuick
import Schoolgems.Ui

// One gem button of the gem ranking; its own picture is the pressed or plain background.
Item {
    id: button
    property url source: Pictures.source("Images/Ranking/gem_grey_bg")
    property string label: ""
    property color textColor: "black"
    property int kind: -1
    signal clicked()
    Accessible.role: Accessible.Button
    Accessible.name: kind >= 0 ? Style.gemNames[kind] + " " + Style.gemNamesZh[kind] : label
    Accessible.checkable: true
    Accessible.checked: gemName.color.hslLightness > 0.6

    Image {
        anchors.fill: parent
        source: button.source
        fillMode: Image.Stretch
        sourceSize.width: Math.round(width)
        sourceSize.height: Math.round(height)
    }
    Image {
        objectName: "Gem_Img"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 10
        width: 66
        height: 66
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 132
        sourceSize.height: 132
        source: ""
    }
    // The pressed colours are near white: on the yellow background they sit on a deep gold label.
    Rectangle {
        visible: gemName.color.hslLightness > 0.6
        anchors.horizontalCenter: gemName.horizontalCenter
        anchors.verticalCenter: gemName.verticalCenter
        width: Math.min(parent.width - 16, Math.max(gemName.contentWidth + 2 * Style.space2, 64))
        height: gemName.height - 4
        radius: height / 2
        color: Style.accentDark
    }
    SgText {
        id: gemName
        objectName: "Gem_Name"
        Accessible.ignored: true
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        height: 44
        horizontalAlignment: Text.AlignHCenter
        text: button.label
        color: button.textColor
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

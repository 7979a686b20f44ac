import QtQuick
import Schoolgems.Ui

// One entry of the side menu: picture, English label, Chinese label.
Rectangle {
    id: entry
    property string picture: ""
    property string label: ""
    property string subLabel: ""
    signal clicked()
    Accessible.role: Accessible.Button
    Accessible.name: entry.label + "  " + entry.subLabel
    Accessible.onPressAction: entry.clicked()
    color: area.pressed ? Style.primarySoft : "transparent"
    radius: Style.radiusSmall

    Rectangle {
        id: iconTile
        anchors.left: parent.left
        anchors.leftMargin: Style.space3
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.height - 24, 84)
        height: width
        radius: 24
        color: Style.accentSoft
        Picture {
            anchors.centerIn: parent
            width: parent.width * 0.7
            height: width
            picture: entry.picture
        }
    }
    SgText {
        anchors.left: iconTile.right
        anchors.leftMargin: Style.space3
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        textFormat: Text.StyledText
        text: entry.label + "<font color='" + Style.inkMutedMarkup + "'>&nbsp;&nbsp;" + entry.subLabel + "</font>"
        // The entry says its own name; its label is not read twice.
        Accessible.ignored: true
        font.pixelSize: Style.textLabel
        font.weight: Font.Medium
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: entry.clicked()
    }
}

import QtQuick
import Schoolgems.Ui

// One reward method: a picture, a title in both languages and a line on what it does.
Card {
    id: option
    property string picture: ""
    property string label: ""
    property string subLabel: ""
    property string detail: ""
    property color tint: Style.accentSoft
    signal clicked()
    Accessible.role: Accessible.Button
    Accessible.name: option.label + "  " + option.subLabel
    Accessible.onPressAction: option.clicked()
    color: area.pressed ? Style.primarySoft : Style.surface

    Rectangle {
        id: disc
        anchors.left: parent.left
        anchors.leftMargin: Style.space4
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.height - 2 * Style.space3, 180)
        height: width
        radius: width / 2
        color: option.tint
        Picture {
            anchors.centerIn: parent
            width: parent.width * 0.62
            height: width
            picture: option.picture
        }
    }
    Column {
        anchors.left: disc.right
        anchors.leftMargin: Style.space4
        anchors.right: chevron.left
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        spacing: Style.space1
        SgText {
            width: parent.width
            textFormat: Text.StyledText
            text: option.label + "<font color='" + Style.inkMutedMarkup + "'>&nbsp;&nbsp;" + option.subLabel + "</font>"
            // Read as the words, without the markup that colours them.
            Accessible.name: option.label + "  " + option.subLabel
            font.pixelSize: Style.textBody
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        SgText {
            width: parent.width
            text: option.detail
            color: Style.inkMuted
            font.pixelSize: Style.textCaption
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    SgText {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: Style.space4
        anchors.verticalCenter: parent.verticalCenter
        text: "›"
        font.pixelSize: Style.textTitle
        color: Style.primary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: option.clicked()
    }
}

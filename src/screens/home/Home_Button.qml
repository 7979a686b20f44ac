import QtQuick
import Schoolgems.Ui

// One entry of a home screen: a picture in a soft disc, the English and the Chinese label,
// side by side in a wide cell or stacked in a narrow one.
Card {
    id: entry
    property string picture: ""
    property string label: ""
    property string subLabel: ""
    property color tint: Style.primarySoft
    property bool stacked: width < 420
    signal clicked()
    Accessible.role: Accessible.Button
    Accessible.name: entry.label + "  " + entry.subLabel
    Accessible.onPressAction: entry.clicked()
    color: area.pressed ? Style.primarySoft : Style.surface

    Rectangle {
        id: disc
        x: entry.stacked ? (parent.width - width) / 2 : Style.space3
        y: entry.stacked ? Style.space2 : (parent.height - height) / 2
        // Stacked, the disc takes the room the two labels leave, so the Chinese line is never cut.
        width: entry.stacked ? Math.max(48, Math.min(130, labels.y - Style.space1 - y))
                             : Math.min(parent.height - 2 * Style.space3, 150)
        height: width
        radius: width / 2
        color: entry.tint
        Picture {
            anchors.centerIn: parent
            width: parent.width * 0.64
            height: width
            picture: entry.picture
        }
    }
    Column {
        id: labels
        x: entry.stacked ? Style.space2 : disc.x + disc.width + Style.space2
        width: entry.stacked ? parent.width - 2 * Style.space2 : parent.width - x - Style.space2
        y: entry.stacked ? parent.height - height - Style.space2 : (parent.height - height) / 2
        spacing: 4
        SgText {
            width: parent.width
            horizontalAlignment: entry.stacked ? Text.AlignHCenter : Text.AlignLeft
            text: entry.label
            Accessible.ignored: true // the button says it
            font.pixelSize: Style.textLabel
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        SgText {
            width: parent.width
            horizontalAlignment: entry.stacked ? Text.AlignHCenter : Text.AlignLeft
            text: entry.subLabel
            Accessible.ignored: true
            font.pixelSize: Style.textCaption
            color: Style.inkMuted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: entry.clicked()
    }
}

import QtQuick
import Schoolgems.Ui

// The remember-me switch: a pill with a knob and its label. `checked` is the state the script
// reads; a tap flips it and reports it.
Item {
    id: toggle
    property bool checked: false
    property string label: ""
    signal toggled()
    implicitHeight: 84
    Accessible.role: Accessible.CheckBox
    Accessible.name: toggle.label
    Accessible.checkable: true
    Accessible.checked: toggle.checked

    Rectangle {
        id: track
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 132
        height: 72
        radius: height / 2
        color: toggle.checked ? Style.primary : Style.divider
        Rectangle {
            width: 58
            height: 58
            radius: 29
            anchors.verticalCenter: parent.verticalCenter
            x: toggle.checked ? parent.width - width - 7 : 7
            color: Style.surface
            border.width: 2
            border.color: toggle.checked ? Style.primaryDark : Style.inkMuted
        }
    }
    SgText {
        anchors.left: track.right
        anchors.leftMargin: Style.space2
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: toggle.label
        font.pixelSize: Style.textLabel
        wrapMode: Text.NoWrap
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            toggle.checked = !toggle.checked;
            toggle.toggled();
        }
    }
}

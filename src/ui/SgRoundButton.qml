import QtQuick

// A small button whose ends are half discs, for controls that are never busy (a stepper's − and
// +): it draws as SgButton draws a pill, with the ends made directly instead of by a Repeater,
// and no busy sign. A screen with many of them opens noticeably faster.
Item {
    id: button
    property string text: ""
    property string kind: "primary"
    property alias label: caption
    signal clicked()

    readonly property color fill: kind === "accent" ? Style.accent
                                : kind === "quiet" ? Style.surface : Style.primary
    readonly property color face: !enabled ? Style.divider : area.pressed ? Qt.darker(fill, 1.15) : fill
    readonly property int edge: kind === "quiet" ? 3 : 0
    implicitHeight: Style.buttonHeight
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    // The outer half of a disc at each end.
    Item {
        width: button.height / 2
        height: button.height
        clip: true
        Rectangle {
            width: button.height
            height: button.height
            radius: height / 2
            color: button.face
            border.width: button.edge
            border.color: Style.primary
        }
    }
    Item {
        x: button.width - width
        width: button.height / 2
        height: button.height
        clip: true
        Rectangle {
            x: -parent.width
            width: button.height
            height: button.height
            radius: height / 2
            color: button.face
            border.width: button.edge
            border.color: Style.primary
        }
    }
    Rectangle {
        x: button.height / 2 - 1 // overlapping the ends by a unit, so no gap shows between them
        width: Math.max(0, button.width - button.height + 2)
        height: button.height
        color: button.face
        Rectangle { visible: button.edge > 0; width: parent.width; height: button.edge; color: Style.primary }
        Rectangle { visible: button.edge > 0; width: parent.width; height: button.edge; y: parent.height - height
                    color: Style.primary }
    }
    SgText {
        id: caption
        anchors.fill: parent
        anchors.leftMargin: Style.space3
        anchors.rightMargin: Style.space3
        horizontalAlignment: Text.AlignHCenter
        text: button.text
        font.pixelSize: Style.textLabel
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        Accessible.ignored: true
        color: button.kind === "quiet" ? Style.primary : button.kind === "accent" ? Style.ink : Style.inkOnPrimary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}

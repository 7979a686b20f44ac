pragma ComponentBehavior: Bound
import QtQuick

// Primary: filled teal; accent: gem gold; quiet: outlined. Presses forward to the script.
Rectangle {
    id: button
    property string text: ""
    property string kind: "primary"
    // Set by a script while the button's request is on its way.
    property bool busy: false
    property alias label: caption
    signal clicked()

    readonly property color fill: kind === "accent" ? Style.accent
                                : kind === "quiet" ? Style.surface : Style.primary
    readonly property color face: !enabled ? Style.divider : area.pressed ? Qt.darker(fill, 1.15) : fill
    readonly property int edge: kind === "quiet" ? 3 : 0
    // A pill is drawn as two discs and a band: the software renderer draws a disc in one piece,
    // while a rounded rectangle's pieces leave seams across it when the canvas is scaled by a
    // fraction (the wide window).
    readonly property bool pill: radius * 2 >= height - 0.5
    radius: Math.min(Style.radiusPill, height / 2)
    color: pill ? "transparent" : face
    border.width: pill ? 0 : edge
    border.color: Style.primary
    implicitHeight: Style.buttonHeight
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    Repeater {
        model: button.pill ? 2 : 0
        // The outer half of a disc at each end.
        Item {
            id: end
            required property int index
            x: index === 0 ? 0 : button.width - width
            width: button.height / 2
            height: button.height
            clip: true
            Rectangle {
                x: end.index === 0 ? 0 : -parent.width
                width: button.height
                height: button.height
                radius: height / 2
                color: button.face
                border.width: button.edge
                border.color: Style.primary
            }
        }
    }
    Rectangle {
        visible: button.pill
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
        // The button says its own name; its caption is not read twice.
        Accessible.ignored: true
        color: button.busy ? Style.inkMuted
             : button.kind === "quiet" ? Style.primary
             : button.kind === "accent" ? Style.ink : Style.inkOnPrimary
    }
    // Made only while the button is busy: most buttons never are, and a screen has many.
    Loader {
        active: button.busy
        width: button.height * 0.7
        height: width
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Style.space3
        source: "BusyGem.qml"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}

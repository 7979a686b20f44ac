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
    // Never more than half the height: a larger radius leaves a seam across a low button.
    radius: Math.min(Style.radiusPill, height / 2)
    color: !enabled ? Style.divider : area.pressed ? Qt.darker(fill, 1.15) : fill
    border.width: kind === "quiet" ? 3 : 0
    border.color: Style.primary
    implicitHeight: Style.buttonHeight
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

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
    BusyGem {
        visible: button.busy
        width: parent.height * 0.7
        height: width
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Style.space3
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}

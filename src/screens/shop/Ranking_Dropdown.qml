pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui

// A drop-down list whose options, value and caption the script sets. Choosing an option or a
// value set by the script reports `valueChanged`; the list opens below the field.
Rectangle {
    id: dropdown
    property var options: []
    property int value: 0
    property string caption: ""
    property string label: ""
    property bool open: false
    readonly property real rowHeight: 84
    radius: Style.radiusSmall
    color: Style.surface
    border.color: open ? Style.primary : Style.divider
    border.width: 3
    z: open ? 10 : 0
    Accessible.role: Accessible.ComboBox
    Accessible.name: label + ": " + caption
    onValueChanged: if (value >= 0 && value < options.length) caption = options[value]

    // What the box filters, above the value chosen.
    SgText {
        id: labelText
        visible: dropdown.label !== ""
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: Style.space2
        anchors.top: parent.top
        anchors.topMargin: 6
        height: 30
        text: dropdown.label
        // The box says its label and value in its own name; they are not read twice.
        Accessible.ignored: true
        color: Style.inkMuted
        font.pixelSize: 24
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    SgText {
        objectName: "Caption_Text"
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: labelText.visible ? 14 : 0
        text: dropdown.caption
        Accessible.ignored: true
        font.pixelSize: Style.textCaption
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    SgText {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        text: dropdown.open ? "▴" : "▾"
        Accessible.ignored: true
        font.pixelSize: Style.textLabel
        color: Style.primary
    }
    MouseArea {
        anchors.fill: parent
        onClicked: dropdown.open = !dropdown.open
    }
    Rectangle {
        objectName: "Options"
        visible: dropdown.open
        // The open list, read after the box that opened it.
        Accessible.role: Accessible.List
        anchors.top: parent.bottom
        anchors.topMargin: 6
        width: parent.width
        height: Math.min(dropdown.options.length, 7) * dropdown.rowHeight + 8
        radius: Style.radiusSmall
        color: Style.surface
        border.color: Style.primary
        border.width: 2
        clip: true
        ListView {
            anchors.fill: parent
            anchors.margins: 4
            model: dropdown.options
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                id: option
                required property int index
                required property var modelData
                objectName: "Option_" + index
                width: ListView.view.width
                height: dropdown.rowHeight
                color: index === dropdown.value ? Style.primarySoft : "transparent"
                radius: Style.radiusSmall - 4
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData
                SgText {
                    anchors.fill: parent
                    anchors.leftMargin: Style.space2
                    anchors.rightMargin: Style.space1
                    text: option.modelData
                    font.pixelSize: Style.textCaption
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        dropdown.open = false
                        dropdown.value = option.index
                    }
                }
            }
        }
    }
}

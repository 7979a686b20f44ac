import QtQuick
import Schoolgems.Ui

// A compact labelled field of the kiosk setup; `text` is what the script reads and writes.
Item {
    id: field
    property alias text: input.text
    property string label: ""
    property bool secret: false
    property bool numeric: false
    property int labelWidth: 300
    signal edited()
    implicitHeight: 100
    Accessible.name: field.label
    // The input inside is the field a reader announces, named by the label; this wrapper
    // and its caption are not read again.
    Accessible.ignored: true

    SgText {
        id: caption
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: field.labelWidth
        text: field.label
        Accessible.ignored: true
        color: Style.inkMuted
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 20
        height: parent.height
    }
    Rectangle {
        anchors.left: caption.right
        anchors.leftMargin: Style.space1
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 92
        radius: Style.radiusSmall
        color: Style.page
        border.width: input.activeFocus ? 4 : 2
        border.color: input.activeFocus ? Style.primary : Style.divider
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: Style.space2
            anchors.rightMargin: Style.space2
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: field.numeric ? TextInput.AlignHCenter : TextInput.AlignLeft
            font.family: Style.fontFamily
            font.pixelSize: Style.textLabel
            color: Style.ink
            clip: true
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: field.secret ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                            : field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNoPredictiveText
            onEditingFinished: field.edited()
            Accessible.name: field.label
        }
    }
}

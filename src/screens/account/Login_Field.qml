import QtQuick
import Schoolgems.Ui

// A labelled text field of the login card; `text` is what the script reads and writes.
Item {
    id: field
    property alias text: input.text
    property string label: ""
    property string placeholder: ""
    property bool secret: false
    implicitHeight: caption.height + Style.space1 + box.height
    Accessible.role: Accessible.EditableText
    Accessible.name: field.label
    // The input inside is the field a reader announces, named by the label; this wrapper
    // and its caption are not read again.
    Accessible.ignored: true

    SgText {
        id: caption
        anchors.left: parent.left
        anchors.top: parent.top
        text: field.label
        Accessible.ignored: true
        color: Style.inkMuted
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
    }
    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: caption.bottom
        anchors.topMargin: Style.space1
        height: 120
        radius: Style.radiusSmall + 8
        color: Style.page
        border.width: input.activeFocus ? 4 : 2
        border.color: input.activeFocus ? Style.primary : Style.divider

        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: Style.space3
            anchors.rightMargin: Style.space3
            verticalAlignment: TextInput.AlignVCenter
            font.family: Style.fontFamily
            font.pixelSize: Style.textBody
            color: Style.ink
            selectionColor: Style.primarySoft
            selectedTextColor: Style.ink
            clip: true
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            Accessible.name: field.label
            passwordCharacter: "\u2022"
            inputMethodHints: field.secret ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                           : Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        SgText {
            anchors.fill: input
            visible: input.text.length === 0 && !input.activeFocus
            text: field.placeholder
            color: Style.inkMuted
            font.pixelSize: Style.textBody
            wrapMode: Text.NoWrap
        }
    }
}

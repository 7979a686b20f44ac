import QtQuick
import Schoolgems.Ui

// A labelled, masked password input; `text` is what was typed.
Item {
    id: field
    property string caption: ""
    property alias text: input.text
    Accessible.role: Accessible.EditableText
    Accessible.name: field.caption
    // The input inside is the field a reader announces, named by the label; this wrapper
    // and its caption are not read again.
    Accessible.ignored: true
    height: 190

    SgText {
        id: label
        width: parent.width
        text: field.caption
        Accessible.ignored: true
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
        color: Style.inkMuted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: label.bottom
        anchors.topMargin: Style.space1
        height: 120
        radius: Style.radiusSmall
        color: Style.page
        border.width: input.activeFocus ? 4 : 2
        border.color: input.activeFocus ? Style.primary : Style.divider
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: Style.space3
            anchors.rightMargin: Style.space3
            verticalAlignment: TextInput.AlignVCenter
            echoMode: TextInput.Password
            Accessible.name: field.caption
            passwordCharacter: "●"
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            font.family: Style.fontFamily
            font.pixelSize: Style.textBody
            color: Style.ink
            clip: true
        }
    }
}

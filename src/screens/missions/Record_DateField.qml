import QtQuick
import Schoolgems.Ui

// One numeric date field; the script reads and writes `text` and hears the end of editing.
Rectangle {
    id: field
    property alias text: input.text
    property string placeholder: ""
    property int digits: 2
    signal editingEnded()
    height: 96
    radius: Style.radiusSmall
    color: Style.page
    border.width: input.activeFocus ? 4 : 2
    border.color: input.activeFocus ? Style.primary : Style.divider
    Accessible.role: Accessible.EditableText
    Accessible.name: field.placeholder

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: Style.space1
        anchors.rightMargin: Style.space1
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        font.family: Style.fontFamily
        font.pixelSize: Style.textBody
        color: Style.ink
        clip: true
        maximumLength: field.digits
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        onEditingFinished: field.editingEnded()
    }
    SgText {
        anchors.fill: parent
        visible: input.text.length === 0 && !input.activeFocus
        horizontalAlignment: Text.AlignHCenter
        text: field.placeholder
        color: Style.inkMuted
        font.pixelSize: Style.textCaption
        wrapMode: Text.NoWrap
    }
}

import QtQuick
import Schoolgems.Ui

// One allocation row of the buy page: the gem kind with the student's count, minus, the
// count field and plus. The script places the row below the ones before it.
Item {
    id: row
    objectName: "Pay_Gem"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 92)

    Rectangle {
        anchors.fill: parent
        radius: Style.radiusSmall + 8
        color: Style.page
        border.color: Style.divider
        border.width: 2
    }
    Picture {
        objectName: "Gem_img"
        x: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 68
        height: 68
        picture: "Images/Gem/gem_7"
    }
    SgText {
        id: gemName
        objectName: "Gem_Name"
        x: 120
        width: 300
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height - 8
        font.pixelSize: Style.textCaption
        font.weight: Font.DemiBold
        lineHeight: 0.95
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: 2
        text: ""
    }
    Rectangle {
        id: minus
        objectName: "Cut_Button"
        anchors.right: field.left
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 76
        height: 76
        radius: 38
        color: minusArea.pressed ? Style.primaryDark : Style.primary
        Accessible.role: Accessible.Button
        Accessible.name: "One fewer " + gemName.text + " 減少"
        Rectangle { anchors.centerIn: parent; width: 36; height: 8; color: Style.inkOnPrimary }
        MouseArea { id: minusArea; anchors.fill: parent; onClicked: Script.object.Cut_Button() }
    }
    Rectangle {
        id: field
        anchors.right: plus.left
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 190
        height: 76
        radius: Style.radiusSmall
        color: Style.surface
        border.width: input.activeFocus ? 4 : 2
        border.color: input.activeFocus ? Style.primary : Style.divider
        TextInput {
            id: input
            objectName: "Gem_Num"
            anchors.fill: parent
            anchors.leftMargin: Style.space1
            anchors.rightMargin: Style.space1
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font.family: Style.fontFamily
            font.pixelSize: Style.textBody
            font.weight: Font.Bold
            color: Style.ink
            clip: true
            maximumLength: 4
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
            text: "0"
            Accessible.role: Accessible.EditableText
            Accessible.name: gemName.text + " stars to use 使用寶石"
            onTextChanged: Script.object.onValueChange(text)
        }
    }
    Rectangle {
        id: plus
        objectName: "Add_Button"
        anchors.right: parent.right
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 76
        height: 76
        radius: 38
        color: plusArea.pressed ? Style.primaryDark : Style.primary
        Accessible.role: Accessible.Button
        Accessible.name: "One more " + gemName.text + " 增加"
        Rectangle { anchors.centerIn: parent; width: 36; height: 8; color: Style.inkOnPrimary }
        Rectangle { anchors.centerIn: parent; width: 8; height: 36; color: Style.inkOnPrimary }
        MouseArea { id: plusArea; anchors.fill: parent; onClicked: Script.object.Add_Button() }
    }
}

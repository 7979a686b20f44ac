import QtQuick
import Schoolgems.Ui

// One gem kind of the kiosk's allocation: its picture and key, minus, the count, plus.
Rectangle {
    id: gem
    property int index: 0
    property var screenScript
    height: 92
    radius: Style.radiusSmall
    color: index % 2 ? Style.surface : Style.accentSoft

    Picture {
        objectName: "GemPicture"
        anchors.left: parent.left
        anchors.leftMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 80
        picture: "Images/Gem/gem_" + (gem.index + 1)
    }
    SgText {
        objectName: "GemKey"
        anchors.left: parent.left
        anchors.leftMargin: 130
        anchors.right: reduce.left
        anchors.verticalCenter: parent.verticalCenter
        text: ""
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        font.pixelSize: Style.textLabel
        font.weight: Font.DemiBold
    }
    SgRoundButton {
        id: reduce
        objectName: "reduce"
        Accessible.name: "Fewer " + Style.gemNames[gem.index] + " 減少"
        anchors.right: box.left
        anchors.rightMargin: Style.space1
        anchors.verticalCenter: parent.verticalCenter
        width: 96
        height: 84
        kind: "quiet"
        text: "−"
        onClicked: gem.screenScript.ClickReduce(gem.index)
    }
    Rectangle {
        id: box
        anchors.right: add.left
        anchors.rightMargin: Style.space1
        anchors.verticalCenter: parent.verticalCenter
        width: 220
        height: 84
        radius: Style.radiusSmall
        color: Style.page
        border.width: num.activeFocus ? 4 : 2
        border.color: num.activeFocus ? Style.primary : Style.divider
        TextInput {
            id: num
            objectName: "num"
            Accessible.name: Style.gemNames[gem.index] + " gems per scan 每次寶石數"
            anchors.fill: parent
            anchors.margins: 8
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font.family: Style.fontFamily
            font.pixelSize: Style.textLabel
            color: Style.ink
            clip: true
            text: "0"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextChanged: if (gem.screenScript) gem.screenScript.ChangedValue(gem.index)
        }
    }
    SgRoundButton {
        id: add
        objectName: "add"
        Accessible.name: "More " + Style.gemNames[gem.index] + " 增加"
        anchors.right: parent.right
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: 96
        height: 84
        text: "+"
        onClicked: gem.screenScript.ClickAdd(gem.index)
    }
}

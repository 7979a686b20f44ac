import QtQuick
import Schoolgems.Ui

// The look of one ranking line: the place medal (the row's own picture) with the place on it,
// the student line, and the count with the gem picture. Lists hold thousands of these, so the
// row keeps off script bindings that make strings: each one feeds the script heap's collector.
Item {
    id: row
    property url source: ""
    property bool mine: false
    property bool showGem: true
    // Design-time texts; list rows start empty so that each text is laid out once.
    property alias nameText: nameText.text
    property alias countText: countText.text
    Accessible.role: Accessible.ListItem

    // The card look, drawn here rather than with Card: one element fewer per row.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: -10
        radius: Style.radiusCard + 4
        color: Style.shadow
    }
    Rectangle {
        anchors.fill: parent
        radius: Style.radiusCard
        color: row.mine ? Style.accentSoft : Style.surface
        border.color: Style.divider
        border.width: 2
    }
    Image {
        anchors.left: parent.left
        anchors.leftMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.height - 20, 96)
        height: width
        source: row.source
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 192
        sourceSize.height: 192
        smooth: true
        SgText {
            id: rankText
            objectName: "Rank_Text"
            anchors.centerIn: parent
            text: ""
            // Long places shrink to fit the medal.
            scale: Math.min(1, (parent.width - 28) / Math.max(1, implicitWidth))
            font.pixelSize: Style.textLabel
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
            color: Style.ink
        }
    }
    SgText {
        id: nameText
        objectName: "Name"
        anchors.left: parent.left
        anchors.leftMargin: Style.space2 + Math.min(row.height - 20, 96) + Style.space2
        anchors.right: gemBox.left
        anchors.rightMargin: Style.space1
        anchors.verticalCenter: parent.verticalCenter
        text: ""
        font.pixelSize: Style.textLabel
        font.weight: row.mine ? Font.DemiBold : Font.Normal
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    Rectangle {
        id: gemBox
        objectName: "Gem_Box"
        anchors.right: parent.right
        anchors.rightMargin: Style.space2
        anchors.verticalCenter: parent.verticalCenter
        height: 70
        width: Math.max(150, countText.implicitWidth + (row.showGem ? 92 : 40))
        radius: 35
        color: Style.primarySoft
        Image {
            objectName: "Gem_Img"
            visible: row.showGem
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 52
            height: 52
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 104
            sourceSize.height: 104
            source: ""
        }
        SgText {
            id: countText
            objectName: "Gem_Num_Text"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: ""
            font.pixelSize: Style.textLabel
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
            color: Style.primaryDark
        }
    }
}

import QtQuick
import Schoolgems.Ui

// One gem kind on a home screen: picture, count (students only) and the kind's short label.
// The script fills `Gem_Count` and `Gem_Name`.
Rectangle {
    id: tile
    property int kind: 0
    property bool showCount: true
    radius: Style.radiusSmall
    color: Style.page
    border.color: Qt.lighter(Style.gemColors[kind], 1.6)
    border.width: 3
    // Read as one: the kind and, for a student, the count ("Responsibility 75").
    Accessible.role: Accessible.StaticText
    Accessible.name: Style.gemNames[kind] + (showCount ? " " + count.text : "")

    Picture {
        id: gemPicture
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: parent.height * 0.06
        width: Math.min(parent.width * 0.58, parent.height * (tile.showCount ? 0.34 : 0.5))
        height: width
        picture: "Images/Gem/gem_" + (tile.kind + 1)
    }
    SgText {
        id: count
        objectName: "Gem_Count"
        Accessible.ignored: true
        visible: tile.showCount
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: gemPicture.bottom
        anchors.topMargin: 2
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        height: parent.height * 0.25
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 20
        font.pixelSize: Style.textTitle
        font.weight: Font.Bold
        color: Style.gemInks[tile.kind]
        text: "0"
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: parent.height * 0.06
        width: Math.min(parent.width - 20, 96)
        height: 54
        radius: 27
        color: Style.gemInks[tile.kind]
        SgText {
            objectName: "Gem_Name"
            Accessible.ignored: true
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Style.textLabel
            font.weight: Font.Bold
            color: Style.inkOnPrimary
            text: "gem" + (tile.kind + 1)
        }
    }
}

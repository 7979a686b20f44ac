import QtQuick

// The busy sign: a gem turning inside a ring of gold.
Item {
    id: busy
    property bool running: visible
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: width * 0.06
        border.color: Style.accentSoft
    }
    Rectangle {
        id: dot
        width: parent.width * 0.16
        height: width
        radius: width / 2
        color: Style.accent
        x: parent.width / 2 - width / 2 + (parent.width / 2 - parent.width * 0.03) * Math.cos(angle)
        y: parent.height / 2 - height / 2 + (parent.height / 2 - parent.width * 0.03) * Math.sin(angle)
        property real angle: -Math.PI / 2
        NumberAnimation on angle {
            from: -Math.PI / 2
            to: Math.PI * 1.5
            duration: 1100
            loops: Animation.Infinite
            running: busy.running
        }
    }
    Picture {
        anchors.centerIn: parent
        width: parent.width * 0.5
        height: width
        picture: "Images/Gem/gem_1"
    }
}

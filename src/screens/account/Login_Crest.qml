import QtQuick
import Schoolgems.Ui

// The school's crest: the five gem kinds around a gold shield.
Item {
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Style.accentSoft
        border.width: width * 0.035
        border.color: Style.accent
    }
    Picture {
        anchors.centerIn: parent
        width: parent.width * 0.46
        height: width
        picture: "Images/Gem/gem_3"
    }
    Repeater {
        model: [0, 1, 3, 4]
        Picture {
            required property int index
            required property int modelData
            readonly property real angle: Math.PI * (0.75 + 0.5 * index)
            width: parent.width * 0.2
            height: width
            x: parent.width / 2 - width / 2 + parent.width * 0.32 * Math.cos(angle)
            y: parent.height / 2 - height / 2 + parent.height * 0.32 * Math.sin(angle)
            picture: "Images/Gem/gem_" + (modelData + 1)
        }
    }
}

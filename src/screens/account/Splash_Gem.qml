import QtQuick
import Schoolgems.Ui

// A big smiling gem on a glowing gold disc, for the splash.
Item {
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width * 0.78
        height: width
        radius: width / 2
        color: Style.accentSoft
        border.width: parent.width * 0.03
        border.color: Style.accent
    }
    Picture {
        id: stone
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -parent.height * 0.02
        width: parent.width * 0.56
        height: width
        picture: "Images/Gem/gem_1"
    }
    // The face: two eyes and a smile drawn over the stone.
    Item {
        anchors.horizontalCenter: stone.horizontalCenter
        y: stone.y + stone.height * 0.40
        width: stone.width * 0.36
        height: stone.height * 0.22
        Repeater {
            model: 2
            Rectangle {
                required property int index
                x: index === 0 ? 0 : parent.width - width
                width: parent.width * 0.18
                height: width * 1.25
                radius: width / 2
                color: "#3A1014"
            }
        }
        Canvas {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height * 0.55
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = "#3A1014";
                ctx.lineWidth = width * 0.09;
                ctx.lineCap = "round";
                ctx.beginPath();
                ctx.arc(width / 2, 0, width * 0.3, Math.PI * 0.2, Math.PI * 0.8);
                ctx.stroke();
            }
        }
    }
}

import QtQuick
import Schoolgems.Ui

// A completion step: a ring until the script gives it the tick picture; taps forward.
Item {
    id: tick
    property url source: ""
    property string caption: ""
    signal clicked()
    width: 120
    height: 160
    Accessible.role: Accessible.Button
    Accessible.name: caption
    Accessible.onPressAction: tick.clicked()

    Rectangle {
        id: ring
        anchors.horizontalCenter: parent.horizontalCenter
        width: 96
        height: 96
        radius: 48
        color: String(tick.source) === "" ? Style.surface : Style.primarySoft
        border.width: 4
        border.color: tick.enabled ? Style.primary : Style.success
        Image {
            anchors.fill: parent
            anchors.margins: 14
            source: tick.source
            sourceSize.width: 136
            sourceSize.height: 136
            fillMode: Image.PreserveAspectFit
        }
    }
    SgText {
        anchors.top: ring.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        // Wider than the ring: the two steps' captions sit side by side with room between.
        width: parent.width + 60
        horizontalAlignment: Text.AlignHCenter
        text: tick.caption
        font.pixelSize: 22
        color: Style.inkMuted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tick.clicked()
    }
}

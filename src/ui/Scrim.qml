import QtQuick

// A dimming cover over its parent. In a window wider than the screen it also dims the bars
// beside the screen, from under the screen so that nothing above it is touched.
Rectangle {
    id: scrim
    anchors.fill: parent
    color: Style.scrim
    Rectangle {
        parent: scrim.Window.window ? scrim.Window.window.contentItem : scrim
        z: -1
        anchors.fill: parent
        visible: scrim.visible && scrim.opacity > 0 && scrim.Window.window !== null
        color: scrim.color
    }
}

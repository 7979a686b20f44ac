import QtQuick

// A dimming cover over its parent. In a window wider than the screen it also dims the bars
// beside the screen, from under the screen so that nothing above it is touched.
// Over a dialog (`dialog`), while the cover shows the focus (and a screen reader with it) is in
// the dialog, its parent, and goes back where it was when the cover goes.
Rectangle {
    id: scrim
    property bool dialog: true
    property Item focusBefore: null
    anchors.fill: parent
    color: Style.scrim
    // A dialog made already open takes the focus at once.
    Component.onCompleted: if (dialog && visible) enter()
    onVisibleChanged: {
        if (!dialog) {
        } else if (visible) {
            enter()
        } else if (focusBefore) {
            const back = focusBefore
            focusBefore = null
            if (back.visible) back.forceActiveFocus()
        }
    }
    function enter() {
        if (!scrim.parent || !scrim.visible || scrim.parent.activeFocus) return
        const now = scrim.Window.activeFocusItem
        // A field being typed in keeps it: taking it would end the editing, and run the field's
        // rule, a second time.
        if (now && "cursorPosition" in now) return
        focusBefore = now
        scrim.parent.forceActiveFocus()
    }
    Rectangle {
        parent: scrim.Window.window ? scrim.Window.window.contentItem : scrim
        z: -1
        anchors.fill: parent
        visible: scrim.visible && scrim.opacity > 0 && scrim.Window.window !== null
        color: scrim.color
    }
}

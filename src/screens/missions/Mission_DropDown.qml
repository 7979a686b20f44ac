pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Schoolgems.Ui

// The tag filter: a pill with the chosen tag and a list of tags below it. Choosing forwards
// to the screen script.
ComboBox {
    id: box
    signal chosen()
    model: ["All"]
    font.family: Style.fontFamily
    font.pixelSize: Style.textLabel
    onActivated: box.chosen()

    background: Rectangle {
        radius: Math.min(Style.radiusPill, height / 2)
        color: Style.surface
        border.width: 3
        border.color: box.pressed || box.popup.visible ? Style.accent : Style.primary
    }
    contentItem: SgText {
        leftPadding: Style.space4
        rightPadding: box.indicator.width + Style.space2
        text: box.displayText
        font: box.font
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        color: Style.primary
    }
    indicator: SgText {
        x: box.width - width - Style.space4
        y: (box.height - height) / 2
        text: "▾"
        font.pixelSize: Style.textHeading
        color: Style.primary
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        required property var modelData
        width: box.width
        height: 110
        highlighted: box.highlightedIndex === index
        contentItem: SgText {
            text: option.modelData
            leftPadding: Style.space3
            font: box.font
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            color: option.index === box.currentIndex ? Style.primary : Style.ink
        }
        background: Rectangle { color: option.highlighted ? Style.primarySoft : Style.surface }
    }
    popup: Popup {
        // The list opens on the window's top layer, outside the scaled canvas: it takes the
        // canvas's scale so it matches the box it belongs to.
        transformOrigin: Popup.TopLeft
        // Open, the list holds the focus (a screen reader reads it); closed, the focus goes back.
        property Item focusBefore: null
        focus: true
        onClosed: if (focusBefore && focusBefore.visible) focusBefore.forceActiveFocus()
        onAboutToShow: {
            focusBefore = box.Window.activeFocusItem
            const a = box.mapToItem(null, 0, 0)
            const b = box.mapToItem(null, box.width, 0)
            scale = box.width > 0 ? (b.x - a.x) / box.width : 1
        }
        y: box.height + Style.space1
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + 2 * padding, 800)
        padding: Style.space1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            // The controls' type files name the delegate model's C++ type without declaring it.
            model: box.popup.visible ? box.delegateModel : null // qmllint disable type
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: Style.radiusCard
            color: Style.surface
            border.width: 2
            border.color: Style.divider
        }
    }
}

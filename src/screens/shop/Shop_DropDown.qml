pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Schoolgems.Ui

// The product-type filter in the shared style: a pill with the chosen type and a list below.
ComboBox {
    id: box
    font.family: Style.fontFamily
    font.pixelSize: Style.textLabel
    Accessible.role: Accessible.ComboBox

    background: Rectangle {
        radius: Style.radiusSmall + 8
        color: Style.surface
        border.width: box.activeFocus || box.popup.visible ? 4 : 2
        border.color: box.activeFocus || box.popup.visible ? Style.primary : Style.divider
    }
    contentItem: SgText {
        leftPadding: Style.space3
        rightPadding: box.indicator.width + Style.space2
        text: box.displayText
        font.pixelSize: Style.textLabel
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    indicator: SgText {
        x: box.width - width - Style.space3
        anchors.verticalCenter: parent.verticalCenter
        text: "▾"
        font.pixelSize: Style.textHeading
        color: Style.primary
        wrapMode: Text.NoWrap
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        required property var modelData
        width: box.width
        height: 100
        highlighted: box.highlightedIndex === index
        Accessible.name: modelData
        contentItem: SgText {
            text: option.modelData
            font.pixelSize: Style.textLabel
            font.weight: box.currentIndex === option.index ? Font.Bold : Font.Normal
            color: box.currentIndex === option.index ? Style.primary : Style.ink
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        background: Rectangle { color: option.highlighted ? Style.primarySoft : Style.surface }
    }
    popup: Popup {
        y: box.height + 6
        // The list opens in the window's overlay, outside the scaled design canvas: take on the
        // canvas's scale so it matches the box it drops from.
        transformOrigin: Popup.TopLeft
        // Open, the list holds the focus (a screen reader reads it); closed, the focus goes back.
        property Item focusBefore: null
        focus: true
        onClosed: if (focusBefore && focusBefore.visible) focusBefore.forceActiveFocus()
        onAboutToShow: {
            focusBefore = box.Window.activeFocusItem
            const a = box.mapToItem(null, 0, 0)
            const b = box.mapToItem(null, 100, 0)
            scale = (b.x - a.x) / 100
        }
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight, 700)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            // The controls' type files name the delegate model's C++ type without declaring it.
            model: box.popup.visible ? box.delegateModel : null // qmllint disable type
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: Style.radiusSmall
            color: Style.surface
            border.color: Style.divider
            border.width: 2
        }
    }
}

import QtQuick
import Schoolgems.Ui

// A labelled value on the profile (class, class number); `value` is the named text inside.
Card {
    id: tile
    property string caption: ""
    default property alias value: holder.data
    SgText {
        x: Style.space3
        y: Style.space2
        width: parent.width - 2 * Style.space3
        text: tile.caption
        font.pixelSize: Style.textCaption
        color: Style.inkMuted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    Item {
        id: holder
        x: Style.space3
        y: Style.space2 + 40
        width: parent.width - 2 * Style.space3
        height: parent.height - y - Style.space2
    }
}

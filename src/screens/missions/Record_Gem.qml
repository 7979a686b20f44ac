import QtQuick
import Schoolgems.Ui

// One gem row of a record box: the kind's picture and "<count> <key> star".
Item {
    objectName: "Record_Gem"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(0, 1)
    Rect.pivot: Qt.point(0, 1)
    Rect.sizeDelta: Qt.point(640, 50)

    Picture {
        objectName: "Gem_Image"
        x: 0
        y: 0
        width: 50
        height: 50
        picture: "Images/Gem/gem_7"
    }
    SgText {
        objectName: "Gem_Text"
        x: 66
        width: parent.width - x
        height: parent.height
        font.pixelSize: Style.textLabel
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: ""
        Accessible.name: text
    }
}

import QtQuick
import Schoolgems.Ui

// The status line of the page screens, shown in place of the page when it cannot load.
Card {
    objectName: "DateBox"
    visible: false
    x: Style.space6
    width: parent.width - 2 * Style.space6
    height: 320
    Picture {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Style.space3
        width: 96
        height: 96
        picture: "Images/Gem/gem_3"
        opacity: 0.5
    }
    SgText {
        objectName: "DateBox_Text"
        x: Style.space4
        y: 140
        width: parent.width - 2 * Style.space4
        height: parent.height - y - Style.space3
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Style.textBody
        color: Style.inkMuted
        text: ""
    }
}

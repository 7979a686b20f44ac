import QtQuick
import Schoolgems.Ui

// Back and Home along the bottom edge of a ranking screen.
Row {
    signal back()
    signal home()
    height: 84
    spacing: Style.space3
    SgButton {
        objectName: "Back_btn"
        width: (parent.width - parent.spacing) / 2
        height: parent.height
        kind: "quiet"
        text: "Back  返回"
        Accessible.role: Accessible.Button
        Accessible.name: "Back 返回"
        onClicked: parent.back()
    }
    SgButton {
        objectName: "Home_btn"
        width: (parent.width - parent.spacing) / 2
        height: parent.height
        text: "Home  主頁"
        Accessible.role: Accessible.Button
        Accessible.name: "Home 主頁"
        onClicked: parent.home()
    }
}

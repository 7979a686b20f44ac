import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The staff reward page: the school's web page fills the area between the top bar and the
// bottom buttons; without a network a status line takes its place.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.surface
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        // The place the page follows: below the bar, above the buttons.
        Item {
            objectName: "myUITransform"
            anchors.fill: parent
            anchors.topMargin: 150 // the top bar's lower edge once the tall offsets are in
            anchors.bottomMargin: 200
        }
        Item {
            objectName: "web_box"
            anchors.fill: parent
        }
        SgText {
            objectName: "DateBox"
            visible: false
            anchors.centerIn: parent
            width: parent.width - 2 * Style.space4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Style.ink
            font.pixelSize: Style.textLabel
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 200
            color: Style.primary
            Row {
                anchors.centerIn: parent
                spacing: Style.space3
                SgButton { objectName: "Back_btn"; Accessible.name: "Back 返回"; width: 400; kind: "quiet"
                           text: "Back 返回"; onClicked: Script.object.Back_btn() }
                SgButton { objectName: "Home_btn"; Accessible.name: "Home 主頁"; width: 400; kind: "quiet"
                           text: "Home 主頁"; onClicked: Script.object.Home_btn() }
            }
        }
        Top_meun { title: "Give gems  頒發寶石" }
    }
    focus: true
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Back) {
            event.accepted = true
            Script.object.BackKey()
        }
    }
}

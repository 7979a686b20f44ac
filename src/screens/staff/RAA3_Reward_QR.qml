pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The QR reward scanner: the camera feed behind a viewfinder; the first code read opens the
// reward page for that student.
Item {
    Rectangle {
        objectName: "Background"
        color: "#10181C"
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Item {
            objectName: "CameraFrame"
            Rect.anchorMin: Qt.point(0.5, 0.5)
            Rect.anchorMax: Qt.point(0.5, 0.5)
            Rect.sizeDelta: Qt.point(1080, 1920)
            Item {
                objectName: "cameraTexture"
                anchors.fill: parent
                // Set by the script in the wide window: the picture whole, not cut to the frame.
                property bool letterbox: false
            }
        }
        Item {
            id: finder
            width: 720
            height: 720
            anchors.centerIn: parent
            Repeater {
                model: 4
                Item {
                    id: corner
                    required property int index
                    width: 150
                    height: 150
                    x: index % 2 ? finder.width - width : 0
                    y: index > 1 ? finder.height - height : 0
                    Rectangle { width: parent.width; height: 14; radius: 7; color: Style.accent
                                y: corner.index > 1 ? parent.height - height : 0 }
                    Rectangle { width: 14; height: parent.height; radius: 7; color: Style.accent
                                x: corner.index % 2 ? parent.width - width : 0 }
                }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 340
            color: "#D90A4A53"
            SgText {
                anchors.top: parent.top
                anchors.topMargin: Style.space3
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                horizontalAlignment: Text.AlignHCenter
                text: "Hold the student's code inside the frame\n將學生的二維碼放在框內"
                color: Style.inkOnPrimary
                font.pixelSize: Style.textLabel
            }
            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space3
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Style.space3
                SgButton { objectName: "Back_btn"; Accessible.name: "Back 返回"; width: 400; kind: "quiet"
                           text: "Back 返回"; onClicked: Script.object.Back_btn() }
                SgButton { objectName: "Home_btn"; Accessible.name: "Home 主頁"; width: 400; kind: "quiet"
                           text: "Home 主頁"; onClicked: Script.object.Home_btn() }
            }
        }
        Top_meun { title: "Scan a code  掃描二維碼" }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.staff

// The kiosk: the camera feed behind a viewfinder, the description and the gems each scan gives.
Item {
    Rectangle {
        objectName: "Background"
        color: "#10181C"
        clip: true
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

        // Viewfinder: four gold corners round the reading area.
        Item {
            id: finder
            width: 700
            height: 700
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -120
            Repeater {
                model: 4
                Item {
                    id: corner
                    required property int index
                    width: 140
                    height: 140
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
            anchors.top: parent.top
            height: 190
            color: "#B30A4A53"
            SgButton {
                objectName: "Back_btn"
                Accessible.name: "Back 返回"
                anchors.left: parent.left
                anchors.leftMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: 260
                kind: "quiet"
                text: "Back 返回"
                onClicked: Script.object.Back_btn()
            }
            SgText {
                anchors.right: parent.right
                anchors.rightMargin: Style.space4
                anchors.verticalCenter: parent.verticalCenter
                text: "Gem kiosk  寶石站"
                color: Style.inkOnPrimary
                font.pixelSize: Style.textHeading
                font.weight: Font.DemiBold
                wrapMode: Text.NoWrap
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 480
            color: "#D90A4A53"
            SgText {
                objectName: "bottomShowInfo"
                anchors.top: parent.top
                anchors.topMargin: Style.space3
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space4
                height: 150
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 24
                elide: Text.ElideRight
                text: ""
                color: Style.inkOnPrimary
                font.pixelSize: Style.textHeading
            }
            SgText {
                anchors.bottom: region.top
                anchors.bottomMargin: Style.space1
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Each scan gives  每次掃描獲得"
                color: Style.primarySoft
                font.pixelSize: Style.textCaption
                wrapMode: Text.NoWrap
            }
            Item {
                id: region
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space4
                anchors.horizontalCenter: parent.horizontalCenter
                width: 800
                height: 160
                Item {
                    objectName: "bottomShow"
                    Rect.anchorMin: Qt.point(0, 0)
                    Rect.anchorMax: Qt.point(0, 0)
                    Rect.pivot: Qt.point(0, 0)
                    Rect.sizeDelta: Qt.point(800, 160)
                    Kiosk_QR_ShowStarRegionScript {}
                }
            }
        }

        Kiosk_Panels { screenScript: Script.object }
        Kiosk_Waiting { screenScript: Script.object }
    }
}

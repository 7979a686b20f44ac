import QtQuick
import Schoolgems.Ui

// The splash: the app's name under a large gem, the five gem kinds in a row, a quiet busy sign.
Item {
    Rectangle {
        objectName: "Background"
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)
        gradient: Gradient {
            GradientStop { position: 0.0; color: Style.primary }
            GradientStop { position: 1.0; color: Style.primaryDark }
        }

        Splash_Gem {
            id: gem
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: title.top
            anchors.bottomMargin: Style.space6
            width: 520
            height: 520
        }
        SgText {
            id: title
            objectName: "Title_Text"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: parent.height * 0.08
            text: "School Gems"
            color: Style.inkOnPrimary
            font.pixelSize: 112
            font.weight: Font.Bold
        }
        SgText {
            id: subtitle
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: title.bottom
            anchors.topMargin: Style.space1
            text: "學校寶石"
            color: Style.accent
            font.pixelSize: Style.textTitle
            font.weight: Font.DemiBold
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: subtitle.bottom
            anchors.topMargin: Style.space6
            spacing: Style.space3
            Repeater {
                model: 5
                Picture {
                    required property int index
                    width: 84
                    height: 84
                    picture: "Images/Gem/gem_" + (index + 1)
                }
            }
        }
        BusyGem {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: parent.height * 0.05
            width: 120
            height: 120
        }
    }
}

import QtQuick
import Schoolgems.Ui

// One gift: with a picture (`img_bg`) or without (`bg`); the script shows one of the two.
Item {
    objectName: "Gift"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 400)

    Card {
        objectName: "bg"
        anchors.fill: parent
        anchors.leftMargin: Style.space4
        anchors.rightMargin: Style.space4
        Picture {
            id: plainIcon
            x: Style.space3
            anchors.verticalCenter: parent.verticalCenter
            width: 160
            height: 160
            picture: "Images/Shop/gift"
        }
        SgText {
            objectName: "Title_Text"
            anchors.left: plainIcon.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: Style.space4
            height: 220
            verticalAlignment: Text.AlignTop
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Num_Text"
            anchors.left: plainIcon.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Style.space4
            height: 60
            font.pixelSize: Style.textLabel
            color: Style.inkMuted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: ""
        }
    }

    Card {
        objectName: "img_bg"
        anchors.fill: parent
        anchors.leftMargin: Style.space4
        anchors.rightMargin: Style.space4
        Rectangle {
            id: frame
            x: Style.space3
            anchors.verticalCenter: parent.verticalCenter
            width: 340
            height: 340
            radius: Style.radiusSmall
            color: Style.accentSoft
            Item {
                objectName: "Mask"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                Picture {
                    objectName: "img"
                    anchors.fill: parent
                    picture: "Images/Shop/gift"
                }
            }
        }
        SgText {
            objectName: "Title_Text"
            anchors.left: frame.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: Style.space4
            height: 220
            verticalAlignment: Text.AlignTop
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: ""
        }
        Rectangle {
            anchors.left: frame.right
            anchors.leftMargin: Style.space3
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Style.space4
            width: Math.min(parent.width - frame.width - 3 * Style.space3, numText.implicitWidth + 2 * Style.space3)
            height: 70
            radius: 35
            color: Style.primarySoft
            visible: numText.text !== ""
            SgText {
                id: numText
                objectName: "Num_Text"
                anchors.fill: parent
                anchors.leftMargin: Style.space3
                anchors.rightMargin: Style.space3
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textLabel
                font.weight: Font.DemiBold
                color: Style.primaryDark
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: ""
            }
        }
    }
}

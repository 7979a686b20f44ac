import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.missions

// One record box: title and date above the gem rows, the message panel below them. The
// script sets the heights; the layout keeps to the pitch the list counts with (gem rows 50
// high with 20 between, the message panel 180, title and date 130 above the rows).
Item {
    id: box
    objectName: "Record_msgbox"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(-96, 360)
    Accessible.role: Accessible.ListItem
    Accessible.name: title.text + ", " + dateText.text

    Card { anchors.fill: parent }
    Rectangle {
        x: 0
        y: 28
        width: 10
        height: 96
        radius: 5
        color: Style.accent
    }
    SgText {
        id: title
        objectName: "Record_Text"
        x: Style.space4
        y: 22
        width: parent.width - 2 * Style.space4
        height: 56
        font.pixelSize: Style.textLabel
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: ""
    }
    SgText {
        id: dateText
        objectName: "Record_Date"
        Rect.anchorMin: Qt.point(0, 1)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.pivot: Qt.point(0.5, 1)
        Rect.anchoredPosition: Qt.point(0, -76)
        Rect.sizeDelta: Qt.point(-2 * Style.space4, 50)
        font.pixelSize: Style.textCaption
        color: Style.inkMuted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: ""
    }
    Item {
        objectName: "List"
        Rect.anchorMin: Qt.point(0, 1)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.pivot: Qt.point(0, 1)
        Rect.anchoredPosition: Qt.point(Style.space4 + 100, -130)
        Rect.sizeDelta: Qt.point(-2 * Style.space4 - 100, 0)
    }
    Item {
        objectName: "Record_Description"
        Rect.anchorMin: Qt.point(0, 1)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.pivot: Qt.point(0.5, 1)
        Rect.anchoredPosition: Qt.point(0, -130)
        Rect.sizeDelta: Qt.point(-2 * Style.space4, 180)
        Record_DescriptionScript {}

        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: 20
            radius: Style.radiusSmall
            color: Style.accentSoft
            SgText {
                objectName: "Description_Text"
                anchors.fill: parent
                anchors.margins: 18
                font.pixelSize: Style.textCaption
                verticalAlignment: Text.AlignTop
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: ""
                Accessible.name: text
            }
        }
    }
}

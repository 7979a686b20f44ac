import QtQuick
import Schoolgems.Ui

// One product: picture, name and stock on top, the price bar and the redeem button below.
// The script sets the row's offsets; staff rows lose the button and the bar spans the row.
Item {
    objectName: "Shop_Item"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 480)

    Card {
        anchors.fill: parent
        anchors.leftMargin: Style.space4
        anchors.rightMargin: Style.space4

        Rectangle {
            objectName: "image_box"
            id: imageBox
            x: Style.space3
            y: Style.space3
            width: 300
            height: 300
            radius: Style.radiusSmall
            color: Style.accentSoft
            clip: true
            Picture {
                objectName: "Shop_Image"
                anchors.fill: parent
                anchors.margins: 6
                picture: "Images/Shop/gift"
            }
        }
        SgText {
            id: titleText
            objectName: "Title_Text"
            anchors.left: imageBox.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: Style.space3
            height: 200
            verticalAlignment: Text.AlignTop
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Stock_Text"
            anchors.left: imageBox.right
            anchors.leftMargin: Style.space3
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: 250
            height: 60
            font.pixelSize: Style.textLabel
            color: Style.inkMuted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: "stock: 0"
        }

        Rectangle {
            objectName: "btn_redeem_bar"
            radius: 45
            color: Style.primarySoft
            Rect.anchorMin: Qt.point(0, 0)
            Rect.anchorMax: Qt.point(0, 0)
            Rect.pivot: Qt.point(0, 0)
            Rect.anchoredPosition: Qt.point(Style.space3, Style.space3)
            Rect.sizeDelta: Qt.point(560, 90)
            Picture {
                id: priceGem
                x: Style.space2
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 60
                picture: "Images/Gem/gem_1"
            }
            SgText {
                objectName: "Text"
                anchors.left: priceGem.right
                anchors.leftMargin: Style.space1
                anchors.right: parent.right
                anchors.rightMargin: Style.space2
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                font.pixelSize: Style.textBody
                font.weight: Font.Bold
                color: Style.primaryDark
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: "-"
            }
        }
        Item {
            objectName: "Button"
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Style.space3
            width: 300
            height: 90
            Picture {
                objectName: "buttonImg"
                id: buttonImg
                anchors.fill: parent
                fillMode: Image.Stretch
                picture: "Images/Shop/redeem"
                Accessible.role: Accessible.Button
                Accessible.name: (enabled ? "Redeem " : "Sold out ") + titleText.text + (enabled ? " 換領" : " 售罄")
                SgText {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Style.textLabel
                    font.weight: Font.DemiBold
                    color: buttonImg.enabled ? Style.inkOnPrimary : Style.ink
                    wrapMode: Text.NoWrap
                    text: buttonImg.enabled ? "Redeem 換領" : "Sold out 售罄"
                    // The button says its own name; its caption is not read twice.
                    Accessible.ignored: true
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: Script.object.Buy_Detailed_btn()
                }
            }
        }
    }
}

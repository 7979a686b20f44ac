import QtQuick
import Schoolgems.Ui

// The buy page over the shop: the allocation view (the product, its price, one row per gem
// kind, the buy button) or the confirm pop-up. `areaHeight` is the room below the top bar.
Item {
    id: page
    property real areaHeight: height
    Accessible.role: Accessible.Dialog
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Scrim {
        MouseArea { anchors.fill: parent } // the list below takes no taps while the page is open
    }
    Item {
        id: area
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.areaHeight

        Card {
            id: card
            objectName: "Background"
            anchors.centerIn: parent
            width: 960
            height: 1170

            Shop_GiftFrame {
                objectName: "Buy_Page_Gift_Icon"
                Rect.anchorMin: Qt.point(0.5, 1)
                Rect.anchorMax: Qt.point(0.5, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.anchoredPosition: Qt.point(0, -40)
            }
            Shop_GiftFrame {
                objectName: "Buy_Page_Shop_Icon"
                visible: false
            }
            Rectangle {
                objectName: "Price"
                x: 40
                y: 396
                width: 880
                height: 84
                radius: 42
                color: Style.primarySoft
                Picture {
                    id: priceGem
                    x: Style.space2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 64
                    picture: "Images/Gem/gem_1"
                }
                SgText {
                    id: priceLabel
                    anchors.left: priceGem.right
                    anchors.leftMargin: Style.space2
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Price  價錢"
                    font.pixelSize: Style.textLabel
                    color: Style.primaryDark
                    wrapMode: Text.NoWrap
                }
                SgText {
                    objectName: "Price_Text"
                    anchors.left: priceLabel.right
                    anchors.leftMargin: Style.space2
                    anchors.right: parent.right
                    anchors.rightMargin: Style.space4
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: "0"
                    font.pixelSize: Style.textHeading
                    font.weight: Font.Bold
                    color: Style.primaryDark
                    wrapMode: Text.NoWrap
                    elide: Text.ElideLeft
                }
            }
            Item {
                objectName: "Gem_List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.anchoredPosition: Qt.point(0, -496)
                Rect.sizeDelta: Qt.point(-80, 508)
            }
            SgButton {
                objectName: "Buy_btn"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Style.space3
                width: 880
                height: 110
                kind: "accent"
                text: "Redeem  換領"
                Accessible.role: Accessible.Button
                Accessible.name: "Redeem 換領"
                onClicked: Script.object.Buy_btn()
            }
        }
        Rectangle {
            objectName: "BuyPageCloseBtn"
            x: card.x + card.width - width + 20
            y: card.y - 20
            width: 96
            height: 96
            radius: 48
            color: closeArea.pressed ? Style.primaryDark : Style.primary
            border.color: Style.surface
            border.width: 4
            Accessible.role: Accessible.Button
            Accessible.name: "Close 關閉"
            SgText {
                anchors.centerIn: parent
                text: "✕"
                font.pixelSize: Style.textHeading
                color: Style.inkOnPrimary
                wrapMode: Text.NoWrap
            }
            MouseArea { id: closeArea; anchors.fill: parent; onClicked: Script.object.Close_btn() }
        }

        Card {
            objectName: "ConfirmPopUp"
            visible: false
            anchors.centerIn: parent
            width: 960
            height: 1060
            SgText {
                x: Style.space4
                y: Style.space3
                width: parent.width - 2 * Style.space4
                height: 70
                horizontalAlignment: Text.AlignHCenter
                text: "Confirm redemption?  確認換領？"
                font.pixelSize: Style.textHeading
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            SgText {
                objectName: "Confirm_Text"
                x: Style.space4
                y: 480
                width: parent.width - 2 * Style.space4
                height: 300
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
                font.pixelSize: Style.textHeading
                font.weight: Font.DemiBold
                color: Style.ink
                lineHeight: 1.3
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                text: ""
            }
            Row {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Style.space4
                height: Style.buttonHeight
                spacing: Style.space2
                SgButton {
                    objectName: "Cancel_btn"
                    width: (parent.width - parent.spacing) / 2
                    height: parent.height
                    kind: "quiet"
                    text: "Cancel  取消"
                    Accessible.role: Accessible.Button
                    Accessible.name: "Cancel 取消"
                    onClicked: Script.object.Cancel_btn()
                }
                SgButton {
                    objectName: "Confirm_btn"
                    width: (parent.width - parent.spacing) / 2
                    height: parent.height
                    kind: "accent"
                    text: "Confirm  確認"
                    Accessible.role: Accessible.Button
                    Accessible.name: "Confirm 確認"
                    onClicked: Script.object.ConfirmBuy()
                }
            }
        }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The shop: the type filter, the product list and the buy page above them.
Item {
    Rectangle {
        id: bg
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Item {
            id: filter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 150 + Style.space2
            anchors.leftMargin: Style.space4
            anchors.rightMargin: Style.space4
            height: 110
            SgText {
                id: filterLabel
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Type  類別"
                font.pixelSize: Style.textLabel
                font.weight: Font.DemiBold
                color: Style.inkMuted
                wrapMode: Text.NoWrap
            }
            Shop_DropDown {
                objectName: "DropDown"
                anchors.left: filterLabel.right
                anchors.leftMargin: Style.space3
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 100
                model: ["All", "Stationery", "Snacks"]
                Accessible.name: "Product type 商品類別"
                onActivated: Script.object.OnValueChange()
            }
        }

        ScrollRect {
            id: scroll
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: filter.bottom
            anchors.topMargin: Style.space2
            anchors.bottom: actions.top
            Item {
                objectName: "List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 0)
            }
        }

        Card {
            objectName: "itemBox"
            visible: false
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: scroll.top
            anchors.topMargin: Style.space6
            width: parent.width - 2 * Style.space6
            height: 420
            Picture {
                id: boxPicture
                anchors.horizontalCenter: parent.horizontalCenter
                y: Style.space4
                width: 200
                height: 200
                picture: "Images/Shop/gift"
            }
            SgText {
                objectName: "Text"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space3
                anchors.top: boxPicture.bottom
                anchors.bottom: parent.bottom
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textBody
                font.weight: Font.DemiBold
                color: Style.inkMuted
                elide: Text.ElideRight
                maximumLineCount: 2
                text: ""
            }
        }

        Rectangle {
            id: actions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Style.buttonHeight + 2 * Style.space3
            color: Style.surface
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 2; color: Style.divider }
            Row {
                anchors.fill: parent
                anchors.margins: Style.space3
                anchors.leftMargin: Style.space4
                anchors.rightMargin: Style.space4
                spacing: Style.space2
                SgButton {
                    objectName: "Back_btn"
                    width: (parent.width - parent.spacing) / 2
                    kind: "quiet"
                    text: "Back  返回"
                    Accessible.role: Accessible.Button
                    Accessible.name: "Back 返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - parent.spacing) / 2
                    text: "Home  主頁"
                    Accessible.role: Accessible.Button
                    Accessible.name: "Home 主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "Shop  商店" }

        Shop_BuyPage {
            objectName: "Buy_Page"
            z: 2 // over the top bar
            visible: false
            areaHeight: bg.height - 150
        }
    }
}

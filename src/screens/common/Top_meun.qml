pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The top bar and the side menu. It covers its parent, the screen's Background; the bar's
// controls sit on its lowest 150 units, below the status area of a tall screen.
Item {
    id: menuRoot
    objectName: "Top_meun"
    property string title: ""
    // Drawn over the screen, but first among its siblings (the script puts it there), so that a
    // screen reader reads the bar and its heading before the screen's content; dialogs stand
    // higher still.
    z: 1
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Top_meunScript { id: menu }

    Rectangle {
        objectName: "Meun_Background"
        color: Style.primary
        Rect.anchorMin: Qt.point(0, 1)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.pivot: Qt.point(0.5, 1)
        Rect.anchoredPosition: Qt.point(0, 0)
        Rect.sizeDelta: Qt.point(0, 300)

        Item {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Style.barHeight

            Rectangle {
                id: hamburger
                objectName: "HamburgerMeun_btn"
                Accessible.role: Accessible.Button
                Accessible.name: "Menu  選單"
                Accessible.onPressAction: menu.HamburgerMeun_btn()
                anchors.left: parent.left
                anchors.leftMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: 104
                height: 104
                radius: 30
                color: hamburgerArea.pressed ? Style.primaryDark : Qt.lighter(Style.primary, 1.18)
                Column {
                    anchors.centerIn: parent
                    spacing: 11
                    Repeater {
                        model: 3
                        Rectangle { width: 50; height: 8; radius: 4; color: Style.inkOnPrimary }
                    }
                }
                MouseArea {
                    id: hamburgerArea
                    anchors.fill: parent
                    onClicked: menu.HamburgerMeun_btn()
                }
            }
            SgText {
                objectName: "Title_Text"
                Accessible.role: Accessible.Heading
                anchors.left: hamburger.right
                anchors.right: gemBadge.left
                anchors.leftMargin: Style.space3
                anchors.rightMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                text: menuRoot.title
                color: Style.inkOnPrimary
                font.pixelSize: Style.textHeading
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            Rectangle {
                id: gemBadge
                anchors.right: parent.right
                anchors.rightMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: 104
                height: 104
                radius: 52
                color: Style.primaryDark
                Picture {
                    anchors.centerIn: parent
                    width: 70
                    height: 70
                    picture: "Images/Gem/gem_1"
                }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 8
            color: Style.accent
        }
    }

    Item {
        objectName: "Left_meun"
        Accessible.role: Accessible.Dialog
        visible: false
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Scrim {
            MouseArea {
                anchors.fill: parent
                onClicked: menu.Close_btn()
            }
        }
        // Built after the screen's first frame, or when the menu opens first.
        DeferredPart {
            anchors.fill: parent
            hidden: true

            Rectangle {
                id: panel
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 800
                color: Style.page
                MouseArea { anchors.fill: parent } // keeps taps on the panel from closing it

                Rectangle {
                    id: header
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: Math.min(300, parent.height * 0.17)
                    color: Style.primary
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: Style.space4
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Style.space3
                        spacing: Style.space1
                        Repeater {
                            model: 5
                            Picture {
                                required property int index
                                width: 72
                                height: 72
                                picture: "Images/Gem/gem_" + (index + 1)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "Close_btn"
                        Accessible.role: Accessible.Button
                        Accessible.name: "Close menu  關閉選單"
                        Accessible.onPressAction: menu.Close_btn()
                        anchors.right: parent.right
                        anchors.rightMargin: Style.space3
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Style.space3 - 8
                        width: 88
                        height: 88
                        radius: 44
                        color: closeArea.pressed ? Style.primaryDark : Qt.lighter(Style.primary, 1.18)
                        Rectangle { anchors.centerIn: parent; width: 46; height: 8; radius: 4; rotation: 45; color: Style.inkOnPrimary }
                        Rectangle { anchors.centerIn: parent; width: 46; height: 8; radius: 4; rotation: -45; color: Style.inkOnPrimary }
                        MouseArea {
                            id: closeArea
                            anchors.fill: parent
                            onClicked: menu.Close_btn()
                        }
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 8
                        color: Style.accent
                    }
                }

                Column {
                    id: entries
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: header.bottom
                    anchors.topMargin: Style.space2
                    anchors.leftMargin: Style.space2
                    anchors.rightMargin: Style.space2
                    readonly property real entryHeight: Math.min(112, (panel.height - header.height - 300) / 9)

                    MenuEntry { objectName: "GoToMain_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Gem/gem_7"; label: "Home"; subLabel: "主頁"; onClicked: menu.GoToMain_btn() }
                    MenuEntry { objectName: "GoToInfo_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/profile1"; label: "My Profile"; subLabel: "個人資料"; onClicked: menu.GoToInfo_btn() }
                    MenuEntry { objectName: "GoToPlan_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Mission/label_3"; label: "School Plan"; subLabel: "學校計劃"; onClicked: menu.GoToPlan_btn() }
                    MenuEntry { objectName: "GoToMission_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Mission/label_1"; label: "Missions"; subLabel: "任務"; onClicked: menu.GoToMission_btn() }
                    MenuEntry { objectName: "GoToGift_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Gem/gem_4"; label: "Gifts"; subLabel: "禮物"; onClicked: menu.GoToGift_btn() }
                    MenuEntry { objectName: "GoToRanking_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Ranking/ranking1"; label: "Rankings"; subLabel: "排行榜"; onClicked: menu.GoToRanking_btn() }
                    MenuEntry { objectName: "GoToRecord_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Goal/icon_tick"; label: "Reward Records"; subLabel: "獎勵記錄"; onClicked: menu.GoToRecord_btn() }
                    MenuEntry { objectName: "Reward_btn"; width: parent.width; height: entries.entryHeight
                        visible: false
                        picture: "Images/Gem/gem_6"; label: "Give Rewards"; subLabel: "頒發獎勵"; onClicked: menu.GoToReward_btn() }
                    MenuEntry { objectName: "MyPlan_btn"; width: parent.width; height: entries.entryHeight
                        picture: "Images/Mission/label_5"; label: "My Plan"; subLabel: "我的計劃"; onClicked: menu.GoToMyPlan_btn() }
                }

                SgButton {
                    objectName: "logout_btn"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: versionLine.top
                    anchors.margins: Style.space4
                    height: 116
                    kind: "quiet"
                    text: "Log out  登出"
                    onClicked: menu.logout_btn()
                }
                SgText {
                    id: versionLine
                    objectName: "Version_Text"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Style.space3
                    horizontalAlignment: Text.AlignHCenter
                    color: Style.inkMuted
                    font.pixelSize: Style.textCaption
                    text: ""
                }
            }
        }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The profile. The list's content is placed from its top: header, class tiles and the gem
// chart for a student, then the description boxes the script stacks below them.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        ScrollRect {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 150
            anchors.bottom: actions.top

            Item {
                objectName: "List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 1800)

                Item {
                    objectName: "Student_Gem_info_List"
                    Rect.anchorMin: Qt.point(0, 1)
                    Rect.anchorMax: Qt.point(1, 1)
                    Rect.pivot: Qt.point(0.5, 1)
                    Rect.sizeDelta: Qt.point(0, 1000)
                }
                Item {
                    objectName: "Teacher_Gem_info_List"
                    Rect.anchorMin: Qt.point(0, 1)
                    Rect.anchorMax: Qt.point(1, 1)
                    Rect.pivot: Qt.point(0.5, 1)
                    Rect.sizeDelta: Qt.point(0, 1000)
                }

                Card {
                    id: header
                    x: Style.space4
                    y: Style.space2
                    width: parent.width - 2 * Style.space4
                    height: 240
                    Rectangle {
                        id: face
                        x: Style.space3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 170
                        height: 170
                        radius: 85
                        color: Style.accentSoft
                        Picture {
                            objectName: "Profile_img"
                            anchors.fill: parent
                            anchors.margins: 8
                            picture: "Images/Gem/gem_7"
                        }
                    }
                    Column {
                        anchors.left: face.right
                        anchors.leftMargin: Style.space3
                        anchors.right: parent.right
                        anchors.rightMargin: Style.space3
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SgText {
                            objectName: "ZH_Text"
                            width: parent.width
                            font.pixelSize: Style.textHeading
                            font.weight: Font.Bold
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            text: ""
                        }
                        Item {
                            objectName: "student_display"
                            width: parent.width
                            height: 50
                            SgText {
                                objectName: "EN_Text"
                                anchors.fill: parent
                                font.pixelSize: Style.textLabel
                                color: Style.inkMuted
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                                text: ""
                            }
                        }
                        Item {
                            objectName: "teacher_display"
                            width: parent.width
                            height: 50
                            visible: false
                            Rectangle {
                                height: parent.height
                                width: staffChip.implicitWidth + 2 * Style.space2
                                radius: height / 2
                                color: Style.primarySoft
                                SgText {
                                    id: staffChip
                                    anchors.centerIn: parent
                                    text: "Staff  教職員"
                                    font.pixelSize: Style.textCaption
                                    font.weight: Font.DemiBold
                                    color: Style.primary
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                        Row {
                            width: parent.width
                            spacing: Style.space1
                            SgText {
                                id: acLabel
                                text: "Account 帳號"
                                font.pixelSize: Style.textCaption
                                color: Style.inkMuted
                                wrapMode: Text.NoWrap
                            }
                            SgText {
                                objectName: "ACName_Text"
                                width: parent.width - acLabel.width - parent.spacing
                                font.pixelSize: Style.textCaption
                                font.weight: Font.DemiBold
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                                text: ""
                            }
                        }
                    }
                }

                Item {
                    objectName: "student_info_display"
                    x: Style.space4
                    y: header.y + header.height + Style.space2
                    width: parent.width - 2 * Style.space4
                    height: 600
                    Row {
                        id: tiles
                        width: parent.width
                        spacing: Style.space2
                        Info_Tile {
                            width: (parent.width - parent.spacing) / 2
                            height: 136
                            caption: "Class  班別"
                            SgText {
                                objectName: "Class_Text"
                                anchors.fill: parent
                                font.pixelSize: Style.textBody
                                font.weight: Font.Bold
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                        Info_Tile {
                            width: (parent.width - parent.spacing) / 2
                            height: 136
                            caption: "Class No.  學號"
                            SgText {
                                objectName: "ClassNum_Text"
                                anchors.fill: parent
                                font.pixelSize: Style.textBody
                                font.weight: Font.Bold
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Card {
                        id: chart
                        y: tiles.height + Style.space2
                        width: parent.width
                        height: 420
                        SgText {
                            x: Style.space3
                            y: Style.space2
                            text: "My Gems  我的寶石"
                            font.pixelSize: Style.textLabel
                            font.weight: Font.DemiBold
                            wrapMode: Text.NoWrap
                        }
                        Item {
                            objectName: "Gem_Total"
                            Rect.anchorMin: Qt.point(0, 0)
                            Rect.anchorMax: Qt.point(1, 0)
                            Rect.pivot: Qt.point(0.5, 0)
                            Rect.anchoredPosition: Qt.point(0, 12)
                            Rect.sizeDelta: Qt.point(0, 350)
                        }
                    }
                }
                // Staff have no class or chart; their descriptions start right below the header.
                Item {
                    objectName: "teacher_info_display"
                    visible: false
                    y: header.y + header.height
                    width: parent.width
                    height: 300 - y
                }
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
                    width: (parent.width - 2 * parent.spacing) * 0.28
                    kind: "quiet"
                    text: "Back  返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Change_Password_btn"
                    width: (parent.width - 2 * parent.spacing) * 0.44
                    kind: "accent"
                    text: "Change Password"
                    onClicked: Script.object.Change_Password_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - 2 * parent.spacing) * 0.28
                    text: "Home  主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "My Profile  個人資料" }
        Item {
            objectName: "RA2_Canvas"
            z: 2 // its notices go over the top bar
            Rect.anchorMin: Qt.point(0, 0)
            Rect.anchorMax: Qt.point(1, 1)
            Rect.sizeDelta: Qt.point(0, 0)
        }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The details of one mission. Title, description, period and the level box hang one below
// the other, so a long name or description pushes the rest down; the script sizes the level
// box and the card from what the texts need.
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
            anchors.topMargin: 150 + Style.space3
            anchors.bottom: actions.top

            Item {
                objectName: "Detalis_Background"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 1200)

                Card {
                    x: Style.space4
                    y: 0
                    width: parent.width - 2 * Style.space4
                    height: parent.height - Style.space4

                    Item {
                        objectName: "Detalis_Box"
                        anchors.fill: parent

                        Picture {
                            objectName: "Tyep"
                            x: Style.space3
                            y: Style.space3 - 6
                            width: 80
                            height: 80
                            picture: "Images/Mission/label_1"
                            SgText {
                                objectName: "Text"
                                x: parent.width + Style.space1
                                width: 420
                                height: parent.height
                                font.pixelSize: Style.textLabel
                                font.weight: Font.Bold
                                color: Style.primary
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                                text: ""
                            }
                        }
                        SgText {
                            objectName: "Title"
                            x: Style.space3
                            y: 140
                            width: parent.width - 2 * Style.space3
                            font.pixelSize: Style.textTitle
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignTop
                            text: ""

                            SgText {
                                objectName: "Mission_Text"
                                y: parent.height + 30
                                width: parent.width
                                font.pixelSize: Style.textBody
                                color: Style.inkMuted
                                wrapMode: Text.Wrap
                                verticalAlignment: Text.AlignTop
                                lineHeight: 1.1
                                text: ""

                                SgText {
                                    objectName: "Date"
                                    y: parent.height + 30
                                    width: parent.width
                                    height: 48
                                    font.pixelSize: Style.textLabel
                                    font.weight: Font.DemiBold
                                    color: Style.primary
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                    text: ""

                                    Item {
                                        objectName: "Level_Box"
                                        Rect.anchorMin: Qt.point(0, 0)
                                        Rect.anchorMax: Qt.point(1, 0)
                                        Rect.pivot: Qt.point(0.5, 1)
                                        Rect.anchoredPosition: Qt.point(0, -40)
                                        Rect.sizeDelta: Qt.point(0, 200)

                                        Rectangle {
                                            anchors.fill: parent
                                            radius: Style.radiusCard
                                            color: Style.surface
                                            border.width: 3
                                            border.color: Style.primarySoft
                                        }
                                        SgText {
                                            x: Style.space3
                                            y: Style.space3
                                            width: parent.width - 2 * Style.space3
                                            text: "Levels and rewards  等級與獎勵"
                                            font.pixelSize: Style.textLabel
                                            font.weight: Font.DemiBold
                                            color: Style.primary
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideRight
                                        }
                                        Item {
                                            objectName: "Mission_Level_List"
                                            x: Style.space2
                                            y: 110
                                            width: parent.width - 2 * Style.space2
                                            height: dateList.height
                                            Item {
                                                id: dateList
                                                objectName: "Date_List"
                                                Rect.anchorMin: Qt.point(0, 1)
                                                Rect.anchorMax: Qt.point(1, 1)
                                                Rect.pivot: Qt.point(0.5, 1)
                                                Rect.sizeDelta: Qt.point(0, 0)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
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
                    width: batch.visible ? (parent.width - 2 * parent.spacing) * 0.28 : (parent.width - parent.spacing) / 2
                    kind: "quiet"
                    text: "Back  返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    id: batch
                    objectName: "BatchReward_btn"
                    width: (parent.width - 2 * parent.spacing) * 0.44
                    kind: "accent"
                    text: "Batch  批量獎勵"
                    onClicked: Script.object.BatchReward()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: batch.visible ? (parent.width - 2 * parent.spacing) * 0.28 : (parent.width - parent.spacing) / 2
                    text: "Home  主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "Mission Details  任務詳情" }
    }
}

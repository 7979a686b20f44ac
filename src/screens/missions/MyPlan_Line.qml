import QtQuick
import Schoolgems.Ui

// One plan row, 250 high: number, plan text (or the field to type one), and the buttons of
// the row's state on the right.
Item {
    id: row
    // Each row's controls say which plan they are for.
    readonly property string planName: "plan " + planNo.text.replace(")", "")
    objectName: "MyPlan"
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 250)

    Card {
        id: card
        x: Style.space4
        y: 14
        width: parent.width - 2 * Style.space4
        height: parent.height - 28

        Rectangle {
            id: badge
            x: Style.space3
            anchors.verticalCenter: parent.verticalCenter
            width: 96
            height: 96
            radius: 48
            color: Style.accentSoft
            SgText {
                id: planNo
                objectName: "No_Text"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textLabel
                font.weight: Font.Bold
                color: Style.accentDark
                wrapMode: Text.NoWrap
                text: ""
            }
        }
        Item {
            id: body
            anchors.left: badge.right
            anchors.leftMargin: Style.space2
            anchors.right: actions.left
            anchors.rightMargin: Style.space2
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: Style.space2

            SgText {
                objectName: "MyPlan_Text"
                anchors.fill: parent
                font.pixelSize: Style.textLabel
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: "Write a plan for yourself  為自己寫下計劃"
                Accessible.name: text
            }
            Rectangle {
                objectName: "MyPlan_InputField"
                property alias text: input.text
                visible: false
                anchors.fill: parent
                radius: Style.radiusSmall
                color: Style.page
                border.width: input.activeFocus ? 4 : 2
                border.color: input.activeFocus ? Style.primary : Style.divider
                Accessible.role: Accessible.EditableText
                Accessible.name: "My plan 我的計劃"
                TextInput {
                    id: input
                    anchors.fill: parent
                    anchors.margins: Style.space2
                    font.family: Style.fontFamily
                    font.pixelSize: Style.textLabel
                    color: Style.ink
                    wrapMode: TextInput.Wrap
                    clip: true
                    maximumLength: 200
                }
                SgText {
                    anchors.fill: input
                    visible: input.text.length === 0 && !input.activeFocus
                    verticalAlignment: Text.AlignTop
                    text: "Type your plan  輸入計劃"
                    color: Style.inkMuted
                    font.pixelSize: Style.textLabel
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
        }
        Item {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            anchors.verticalCenter: parent.verticalCenter
            width: 260
            height: parent.height - 2 * Style.space2

            SgButton {
                objectName: "MyPlan_Button_1"
                anchors.centerIn: parent
                width: parent.width
                kind: "accent"
                text: "Write  撰寫"
                Accessible.name: "Write " + row.planName + " 撰寫"
                onClicked: Script.object.MyPlan_1_btn()
            }
            SgButton {
                objectName: "MyPlan_Button_2"
                visible: false
                anchors.top: parent.top
                width: parent.width
                height: 80
                text: "Save  儲存"
                Accessible.name: "Save " + row.planName + " 儲存"
                onClicked: Script.object.MyPlan_2_btn()
            }
            SgButton {
                objectName: "MyPlan_Button_3"
                visible: false
                anchors.bottom: parent.bottom
                width: parent.width
                height: 80
                kind: "quiet"
                text: "Cancel  取消"
                Accessible.name: "Cancel " + row.planName + " 取消"
                onClicked: Script.object.MyPlan_3_btn()
            }
            MyPlan_TickButton {
                objectName: "MyPlan_Button_4"
                visible: false
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                caption: "Step 1 第一步"
                Accessible.name: row.planName + " step 1 第一步"
                onClicked: Script.object.MyPlan_4_btn()
            }
            MyPlan_TickButton {
                objectName: "MyPlan_Button_5"
                visible: false
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                caption: "Done 完成"
                Accessible.name: row.planName + " done 完成"
                onClicked: Script.object.MyPlan_5_btn()
            }
        }
    }
}

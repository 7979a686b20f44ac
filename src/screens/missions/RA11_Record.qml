pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The reward records: the date range and search on a card, the record list below it with
// its status line, and the sign that more pages are still coming.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Card {
            id: range
            x: Style.space4
            y: 150 + Style.space3
            width: parent.width - 2 * Style.space4
            height: 2 * 96 + 3 * Style.space2

            Column {
                id: rows
                x: Style.space3
                y: Style.space2
                spacing: Style.space2
                Repeater {
                    model: [{ end: "Start", label: "From  由", year: "Start_Year", month: "Start_time_Month", day: "Start_time_Day" },
                            { end: "End", label: "To  至", year: "End_time_Year", month: "End_time_Month", day: "End_time_Day" }]
                    Row {
                        id: dateRow
                        required property var modelData
                        spacing: 16
                        SgText {
                            width: 150
                            height: 96
                            text: dateRow.modelData.label
                            font.pixelSize: Style.textLabel
                            font.weight: Font.DemiBold
                            color: Style.primary
                            wrapMode: Text.NoWrap
                        }
                        Record_DateField {
                            objectName: dateRow.modelData.end + "_time_Year"
                            width: 200
                            digits: 4
                            placeholder: dateRow.modelData.end === "Start" ? "Start year 開始年" : "End year 結束年"
                            onEditingEnded: Script.object[dateRow.modelData.year + "_InputField_end_edit"]()
                        }
                        Record_DateField {
                            objectName: dateRow.modelData.end + "_time_Month"
                            width: 140
                            placeholder: dateRow.modelData.end === "Start" ? "Start month 開始月" : "End month 結束月"
                            onEditingEnded: Script.object[dateRow.modelData.month + "_InputField_end_edit"]()
                        }
                        Record_DateField {
                            objectName: dateRow.modelData.end + "_time_Day"
                            width: 140
                            placeholder: dateRow.modelData.end === "Start" ? "Start day 開始日" : "End day 結束日"
                            onEditingEnded: Script.object[dateRow.modelData.day + "_InputField_end_edit"]()
                        }
                    }
                }
            }
            SgButton {
                objectName: "Search_btn"
                anchors.right: parent.right
                anchors.rightMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - rows.x - rows.width - 2 * Style.space3
                height: 2 * 96 + Style.space2
                radius: Style.radiusCard
                text: "Search\n搜尋"
                label.wrapMode: Text.WordWrap
                label.lineHeight: 0.95
                Accessible.name: "Search 搜尋"
                onClicked: Script.object.Search_btn()
            }
        }

        ScrollRect {
            objectName: "Record_Scroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: range.bottom
            anchors.topMargin: Style.space3
            anchors.bottom: actions.top

            Item {
                objectName: "List"
                Rect.anchorMin: Qt.point(0, 1)
                Rect.anchorMax: Qt.point(1, 1)
                Rect.pivot: Qt.point(0.5, 1)
                Rect.sizeDelta: Qt.point(0, 0)
            }
        }

        SgText {
            objectName: "DateBox"
            visible: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: range.bottom
            anchors.topMargin: 160
            anchors.leftMargin: Style.space6
            anchors.rightMargin: Style.space6
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.textBody
            color: Style.inkMuted
            wrapMode: Text.WordWrap
            text: ""
        }

        Rectangle {
            objectName: "LoadingLabel"
            visible: false
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: actions.top
            anchors.bottomMargin: Style.space2
            width: loadingText.implicitWidth + 2 * Style.space4
            height: 76
            radius: 38
            color: Style.primary
            opacity: 0.92
            SgText {
                id: loadingText
                anchors.centerIn: parent
                text: "Loading more records…  載入更多記錄…"
                font.pixelSize: Style.textCaption
                font.weight: Font.DemiBold
                color: Style.inkOnPrimary
                wrapMode: Text.NoWrap
            }
        }
        Item { objectName: "TempCalUse"; visible: false }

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
                    Accessible.name: "Back 返回"
                    onClicked: Script.object.Back_btn()
                }
                SgButton {
                    objectName: "Home_btn"
                    width: (parent.width - parent.spacing) / 2
                    text: "Home  主頁"
                    Accessible.name: "Home 主頁"
                    onClicked: Script.object.Home_btn()
                }
            }
        }

        Top_meun { title: "Reward Records  獎勵記錄" }
    }
}

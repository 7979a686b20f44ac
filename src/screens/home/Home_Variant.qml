pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui

// One layout variant of a home screen: greeting card, gem card, six entries. The tall variant
// stacks the entries two by three, the wide one three by two.
Item {
    id: variant
    property bool tall: true
    property bool staff: false
    property string greeting: "Welcome back  歡迎回來"
    property string gemTitle: "My Gems  我的寶石"
    property var entries: []
    signal chosen(string handler)
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    // The variant not on show is built after the screen's first frame.
    DeferredPart {
        anchors.fill: parent
        tall: variant.tall
        Column {
            anchors.fill: parent
            anchors.topMargin: 150 + Style.space4
            anchors.leftMargin: Style.space4
            anchors.rightMargin: Style.space4
            spacing: variant.tall ? Style.space3 : Style.space2 + 6

            Card {
                width: parent.width
                height: variant.tall ? 300 : 260
                Rectangle {
                    id: face
                    anchors.left: parent.left
                    anchors.leftMargin: Style.space4
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height - 2 * Style.space4
                    height: width
                    radius: width / 2
                    color: Style.accentSoft
                    Picture {
                        objectName: "Profile_img"
                        anchors.fill: parent
                        anchors.margins: 10
                        picture: "Images/Gem/gem_7"
                    }
                }
                Column {
                    anchors.left: face.right
                    anchors.leftMargin: Style.space4
                    anchors.right: parent.right
                    anchors.rightMargin: Style.space4
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Style.space1
                    SgText {
                        width: parent.width
                        text: variant.greeting
                        color: Style.inkMuted
                        font.pixelSize: Style.textCaption
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    SgText {
                        objectName: "Name_Text"
                        width: parent.width
                        height: Style.textHeading * 2.6
                        text: ""
                        font.pixelSize: Style.textHeading
                        font.weight: Font.Bold
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignTop
                    }
                }
            }

            Card {
                width: parent.width
                height: variant.tall ? 420 : 350
                SgText {
                    id: gemHeading
                    anchors.left: parent.left
                    anchors.leftMargin: Style.space4
                    anchors.top: parent.top
                    anchors.topMargin: Style.space3 - 6
                    text: variant.gemTitle
                    Accessible.role: Accessible.Heading
                    font.pixelSize: Style.textLabel
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }
                Row {
                    id: gemRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: gemHeading.bottom
                    anchors.bottom: parent.bottom
                    anchors.margins: Style.space3
                    anchors.topMargin: Style.space2
                    spacing: Style.space2
                    Repeater {
                        model: 5
                        Home_GemTile {
                            required property int index
                            objectName: "Gem_" + (index + 1)
                            kind: index
                            showCount: !variant.staff
                            width: (gemRow.width - gemRow.spacing * 4) / 5
                            height: gemRow.height
                        }
                    }
                }
            }

            Grid {
                id: grid
                width: parent.width
                columns: variant.tall ? 2 : 3
                spacing: Style.space2
                readonly property int rows: variant.tall ? 3 : 2
                readonly property real cellHeight: variant.tall ? 225 : 250
                Repeater {
                    model: variant.entries
                    Home_Button {
                        required property var modelData
                        objectName: modelData.handler
                        width: (grid.width - grid.spacing * (grid.columns - 1)) / grid.columns
                        height: grid.cellHeight
                        picture: modelData.picture
                        label: modelData.label
                        subLabel: modelData.subLabel
                        tint: modelData.tint
                        onClicked: variant.chosen(modelData.handler)
                    }
                }
            }
        }
    }
}

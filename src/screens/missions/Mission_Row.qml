pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui

// The common body of the three mission rows: a card 540 high in a 580 pitch. The rows differ
// in how much room each reward slot gets.
Item {
    id: row
    property int slotWidth: 200
    property int slotText: Style.textLabel
    Rect.anchorMin: Qt.point(0, 1)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.pivot: Qt.point(0.5, 1)
    Rect.sizeDelta: Qt.point(0, 580)

    // A reward slot, kept lean: a list builds hundreds of them.
    component Slot: Rectangle {
        property alias imageName: image.objectName
        property alias textName: label.objectName
        visible: false
        width: row.slotWidth
        height: 96
        radius: 48
        color: "#FFFFFF"
        Image {
            id: image
            x: 8
            y: 20
            width: 56
            height: 56
            sourceSize.width: 112
            sourceSize.height: 112
            fillMode: Image.PreserveAspectFit
        }
        Text {
            id: label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: 66
            width: row.slotWidth - 72
            height: 96
            font.family: "Noto Sans"
            font.pixelSize: row.slotText
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            verticalAlignment: Text.AlignVCenter
            color: "#1E2A32"
        }
    }

    // The details button in the look of SgButton's primary kind, without its busy sign (a ring,
    // a turning dot and a picture): no row ever waits on a request, and a list builds many rows.
    component DetailsButton: Rectangle {
        id: button
        property string text: ""
        signal clicked()
        radius: Style.radiusPill
        color: !enabled ? Style.divider : area.pressed ? Qt.darker(Style.primary, 1.15) : Style.primary
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: button.clicked()
        SgText {
            Accessible.ignored: true
            anchors.fill: parent
            anchors.leftMargin: Style.space3
            anchors.rightMargin: Style.space3
            horizontalAlignment: Text.AlignHCenter
            text: button.text
            font.pixelSize: Style.textLabel
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            color: Style.inkOnPrimary
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    Card {
        objectName: "Mission_Bg_1"
        x: Style.space4
        y: 0
        width: parent.width - 2 * Style.space4
        height: 540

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
        Rectangle {
            objectName: "repeat_mission"
            anchors.right: parent.right
            anchors.rightMargin: Style.space3
            y: Style.space3
            width: Math.min(repeatText.implicitWidth + 2 * Style.space2, parent.width - 400)
            height: 68
            radius: 34
            color: Style.accentSoft
            SgText {
                id: repeatText
                objectName: "Text"
                anchors.fill: parent
                anchors.leftMargin: Style.space2
                anchors.rightMargin: Style.space2
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textCaption
                font.weight: Font.DemiBold
                color: Style.accentDark
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: ""
            }
        }
        Image {
            objectName: "Finished_icon"
            visible: false
        }
        SgText {
            id: missionTitle
            objectName: "Title"
            x: Style.space3
            y: 124
            width: parent.width - 2 * Style.space3
            height: 66
            font.pixelSize: Style.textHeading
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Content"
            x: Style.space3
            y: 196
            width: parent.width - 2 * Style.space3
            height: 100
            font.pixelSize: Style.textLabel
            color: Style.inkMuted
            verticalAlignment: Text.AlignTop
            maximumLineCount: 2
            elide: Text.ElideRight
            text: ""
        }
        SgText {
            objectName: "Date"
            x: Style.space3
            y: 304
            width: parent.width - 2 * Style.space3
            height: 48
            font.pixelSize: Style.textCaption
            color: Style.primary
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: ""
        }
        Rectangle {
            objectName: "Mission_Bg_2"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2
            height: 170
            radius: Style.radiusCard - 2
            color: Style.primarySoft

            Row {
                id: rewardBox
                objectName: "Reward_Box"
                x: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                height: 96
                spacing: Style.space1
                Slot { objectName: "Reward_gem_1"; imageName: "Reward_gem_1_Image"; textName: "Reward_gem_1_Text" }
                Slot { objectName: "Reward_gem_2"; imageName: "Reward_gem_2_Image"; textName: "Reward_gem_2_Text" }
                Slot { objectName: "Reward_gem_3"; imageName: "Reward_gem_3_Image"; textName: "Reward_gem_3_Text" }
                Slot { objectName: "Reward_gem_4"; imageName: "Reward_gem_4_Image"; textName: "Reward_gem_4_Text" }
                Slot { objectName: "Reward_gem_5"; imageName: "Reward_gem_5_Image"; textName: "Reward_gem_5_Text" }
                Slot { objectName: "Reward_gem_6"; imageName: "Reward_gem_6_Image"; textName: "Reward_gem_6_Text" }
                Slot { objectName: "Reward_gem_7"; imageName: "Reward_gem_7_Image"; textName: "Reward_gem_7_Text" }
            }
            // A levelled mission shows no gems here; its levels do, on the details.
            SgText {
                visible: !rewardBox.children[0].visible
                x: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 2 * Style.space3 - 260
                text: "Rewards by level  按等級獎勵"
                font.pixelSize: Style.textCaption
                font.weight: Font.DemiBold
                color: Style.primary
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            DetailsButton {
                objectName: "Details_btn"
                anchors.right: parent.right
                anchors.rightMargin: Style.space3
                anchors.verticalCenter: parent.verticalCenter
                width: 230
                height: 100
                text: "Details  詳情"
                Accessible.name: "Details " + missionTitle.text + " 詳情"
                onClicked: Script.object.Details_btn()
            }
        }
    }
}

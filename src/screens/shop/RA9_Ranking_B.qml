import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The overall ranking: a heading card and the filter above the list, the own-rank row below it.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Card {
            id: heading
            x: 40
            y: 170
            width: parent.width - 80
            height: 430
            color: Style.accentSoft
            Image {
                id: cup
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: Style.space3
                width: 180
                height: 180
                source: Pictures.source("Images/Ranking/ranking1")
                sourceSize.width: 360
                sourceSize.height: 360
                fillMode: Image.PreserveAspectFit
            }
            SgText {
                id: title
                anchors.top: cup.bottom
                anchors.topMargin: Style.space2
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Overall Ranking  總排名"
                font.pixelSize: Style.textHeading
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
            }
            SgText {
                anchors.top: title.bottom
                anchors.topMargin: Style.space1
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Style.space3
                horizontalAlignment: Text.AlignHCenter
                text: "All five gem kinds together  五種寶石合計"
                color: Style.inkMuted
                font.pixelSize: Style.textLabel
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }

        // Student offsets: (70, 330) and (-70, -730); staff get (70, 100) from the script.
        Ranking_List {
            id: list
            Rect.anchoredPosition: Qt.point(0, -200)
            Rect.sizeDelta: Qt.point(-140, -1060)
        }
        SgText {
            objectName: "MessageBox"
            visible: false
            anchors.horizontalCenter: list.horizontalCenter
            y: list.y + 100
            width: list.width - 2 * Style.space3
            horizontalAlignment: Text.AlignHCenter
            text: ""
            color: Style.inkMuted
            font.pixelSize: Style.textBody
        }

        Ranking_MyRank {
            x: 70
            anchors.bottom: myRank.top
            anchors.bottomMargin: 10
            width: parent.width - 140
        }
        Ranking_Row {
            id: myRank
            objectName: "MyRank_B_Box"
            mine: true
            nameText: "-"
            countText: "-"
            showGem: false
            x: 62
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 112
            width: parent.width - 124
            height: 130
            source: Pictures.source("Images/ranking/ranking4")
        }
        Ranking_Actions {
            x: 70
            width: parent.width - 140
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            onBack: Script.object.Back_btn()
            onHome: Script.object.Home_btn()
        }

        Ranking_FilterBar {
            x: 40
            y: 626
            width: parent.width - 80
            onFilter: Script.object.Fliter_btn()
            onGradeValue: (v) => Script.object.gradesValueChanged(v)
            onClassValue: (v) => Script.object.classValueChanged(v)
        }
        Top_meun { title: "Overall Ranking  總排名" }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The gem ranking: five gem buttons and the filter above the list, the own-rank row below it.
Item {
    Rectangle {
        id: page
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Row {
            objectName: "Ranking_Meun"
            x: 40
            y: 164
            width: parent.width - 80
            height: 132
            spacing: 12
            readonly property real buttonWidth: (width - 4 * spacing) / 5
            Ranking_GemButton { objectName: "Gem_1"; kind: 0; width: parent.buttonWidth; height: parent.height; label: "責任"
                source: Pictures.source("Images/Ranking/gem_yellow_bg"); textColor: Qt.rgba(1, 1, 225 / 255, 1)
                onClicked: Script.object.Gem_1_btn() }
            Ranking_GemButton { objectName: "Gem_2"; kind: 1; width: parent.buttonWidth; height: parent.height; label: "禮儀"
                onClicked: Script.object.Gem_2_btn() }
            Ranking_GemButton { objectName: "Gem_3"; kind: 2; width: parent.buttonWidth; height: parent.height; label: "學業"
                onClicked: Script.object.Gem_3_btn() }
            Ranking_GemButton { objectName: "Gem_4"; kind: 3; width: parent.buttonWidth; height: parent.height; label: "活動"
                onClicked: Script.object.Gem_4_btn() }
            Ranking_GemButton { objectName: "Gem_5"; kind: 4; width: parent.buttonWidth; height: parent.height; label: "健康"
                onClicked: Script.object.Gem_5_btn() }
        }

        // Student offsets: (70, 330) and (-70, -390); staff get (70, 100) from the script.
        Ranking_List {
            id: list
            Rect.anchoredPosition: Qt.point(0, -30)
            Rect.sizeDelta: Qt.point(-140, -720)
        }
        SgText {
            objectName: "MessageBox"
            visible: false
            anchors.horizontalCenter: list.horizontalCenter
            y: list.y + 140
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
            objectName: "MyRank_A_Box"
            mine: true
            nameText: "-"
            countText: "-"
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

        // Last of the content, so an open list draws over the rows.
        Ranking_FilterBar {
            x: 40
            y: 304
            width: parent.width - 80
            onFilter: Script.object.Fliter_btn()
            onGradeValue: (v) => Script.object.gradesValueChanged(v)
            onClassValue: (v) => Script.object.classValueChanged(v)
        }
        Top_meun { title: "Gem Ranking  寶石排行榜" }
    }
}

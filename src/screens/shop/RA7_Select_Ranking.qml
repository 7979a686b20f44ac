import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The choice between the gem ranking and the overall ranking.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Ranking_Choice { objectName: "Canvas_9_16"; tall: true; onChosen: (h) => Script.object[h]() }
        Ranking_Choice { objectName: "Canvas_3_4"; tall: false; visible: false; onChosen: (h) => Script.object[h]() }
        Top_meun { title: "Rankings  排行榜" }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The staff's choice of reward method.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Home_RewardVariant { objectName: "Canvas_9_16"; tall: true; onChosen: (h) => Script.object[h]() }
        Home_RewardVariant { objectName: "Canvas_3_4"; tall: false; visible: false; onChosen: (h) => Script.object[h]() }
        Top_meun { title: "Give Rewards  頒發獎勵" }
    }
}

import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// The staff home.
Item {
    id: home
    readonly property var entries: [
        { handler: "GoToReward_btn", picture: "Images/Gem/gem_6", label: "Give Rewards", subLabel: "頒發獎勵", tint: "#EDE3FA" },
        { handler: "GoToMission_btn", picture: "Images/Mission/label_1", label: "Missions", subLabel: "任務", tint: "#FBE3E4" },
        { handler: "GoToRanking_btn", picture: "Images/Ranking/ranking1", label: "Rankings", subLabel: "排行榜", tint: "#FDF1D6" },
        { handler: "GoToRecord_btn", picture: "Images/Goal/icon_tick", label: "Records", subLabel: "獎勵記錄", tint: "#DFF3E6" },
        { handler: "GoToGift_btn", picture: "Images/Gem/gem_4", label: "Shop", subLabel: "商店", tint: "#FDE9D6" },
        { handler: "GoToPlan_btn", picture: "Images/Mission/label_3", label: "School Plan", subLabel: "學校計劃", tint: "#DDE8F8" }
    ]
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Home_Variant {
            objectName: "Canvas_9_16"; tall: true; staff: true; entries: home.entries
            greeting: "Hello  你好"; gemTitle: "School Gems  學校寶石"
            onChosen: (h) => Script.object[h]()
        }
        Home_Variant {
            objectName: "Canvas_3_4"; tall: false; staff: true; visible: false; entries: home.entries
            greeting: "Hello  你好"; gemTitle: "School Gems  學校寶石"
            onChosen: (h) => Script.object[h]()
        }
        Top_meun { title: "School Gems  學校寶石" }
    }
}

import QtQuick
import Schoolgems.Ui

// One overall ranking row: no gem picture, a little taller than the gem ranking's.
Ranking_Row {
    objectName: "Rank_B_Box"
    showGem: false
    Rect.anchorMin: "0,1"
    Rect.anchorMax: "1,1"
    Rect.pivot: "0.5,0.5"
    Rect.sizeDelta: "-16,124"
}

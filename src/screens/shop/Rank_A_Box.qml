import QtQuick
import Schoolgems.Ui

// One gem ranking row, copied under the list and placed from its top by the script.
Ranking_Row {
    objectName: "Rank_A_Box"
    Rect.anchorMin: "0,1"
    Rect.anchorMax: "1,1"
    Rect.pivot: "0.5,0.5"
    Rect.sizeDelta: "-16,108"
}

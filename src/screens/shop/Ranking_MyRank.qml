import QtQuick
import Schoolgems.Ui

// The heading of the own-rank row.
SgText {
    objectName: "MyRank"
    text: "My rank  我的排名"
    font.pixelSize: Style.textLabel
    font.weight: Font.Bold
    color: Style.primaryDark
    wrapMode: Text.NoWrap
    height: 56
}

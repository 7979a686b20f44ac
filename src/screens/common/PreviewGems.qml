pragma ComponentBehavior: Bound
import QtQuick
import Schoolgems.Ui

// Gem counts of the preview screen: one tile per gem kind.
Card {
    id: gems
    property int columns: 5
    property var names: ["Responsibility", "Etiquette", "Academics", "Activities", "Health"]
    property var counts: [12, 8, 15, 6, 9]
    Grid {
        anchors.centerIn: parent
        columns: gems.columns
        spacing: Style.space2
        Repeater {
            model: 5
            Rectangle {
                id: tile
                required property int index
                width: (gems.width - Style.space4 * 2 - Style.space2 * (gems.columns - 1)) / gems.columns
                height: 250
                radius: Style.radiusSmall
                color: Style.page
                Picture {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 22
                    width: 110
                    height: 110
                    picture: "Images/Gem/gem_" + (tile.index + 1)
                }
                SgText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 136
                    text: gems.counts[tile.index]
                    font.pixelSize: Style.textHeading
                    font.weight: Font.Bold
                    color: Style.gemInks[tile.index]
                }
                SgText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 196
                    text: gems.names[tile.index]
                    font.pixelSize: 22
                    color: Style.inkMuted
                    wrapMode: Text.NoWrap
                }
            }
        }
    }
}

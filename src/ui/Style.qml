pragma Singleton
import QtQuick

// The one visual style of every screen: palette, type scale, spacing and shapes, in design
// units of the 1080-wide canvas.
QtObject {
    // Palette: deep teal for structure, gem gold for reward, warm paper for the page.
    readonly property color primary: "#0E6470"
    readonly property color primaryDark: "#0A4A53"
    readonly property color primarySoft: "#DCEFEF"
    readonly property color accent: "#F2B233"
    readonly property color accentDark: "#8A5C0A" // gold dark enough for text on the page
    readonly property color accentSoft: "#FDF1D6"
    readonly property color accentOnPrimary: "#FFD98A"
    readonly property color page: "#FBF7F0"
    readonly property color surface: "#FFFFFF"
    readonly property color ink: "#1E2A32"
    readonly property color inkMuted: inkMutedMarkup
    // The same colour for rich-text markup. Qt 6.4's compiled bindings turn a colour into text
    // through a wrapper the collector may free in the middle of the call, which crashed a screen
    // now and then; a string needs no conversion. (Lower case, as a colour writes itself.)
    readonly property string inkMutedMarkup: "#5f6f7a"
    readonly property color inkOnPrimary: "#FFFFFF"
    readonly property color divider: "#E7E0D3"
    readonly property color success: "#1F7A44"
    readonly property color danger: "#C03A3A"
    readonly property color scrim: "#8C0B1F26"
    readonly property color shadow: "#1F0B1F26"

    // Gem kinds in gem order, for accents that go with the gem pictures.
    readonly property var gemColors: ["#E0474C", "#E76FA3", "#3B7DD8", "#F28C28", "#34A864", "#8E5BD6", "#1FA5A0"]
    readonly property var gemNames: ["Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health", "", ""]
    readonly property var gemNamesZh: ["責任", "禮儀", "學業", "活動", "健康", "", ""]
    // The same hues deep enough for text on the page and for white text on them (4.5:1).
    readonly property var gemInks: ["#C23A3F", "#B8457A", "#2F6BC0", "#A8540D", "#23804A", "#7446B8", "#137A76"]

    // Type: Noto Sans, with Noto Sans CJK filling in Chinese.
    readonly property string fontFamily: "Noto Sans"
    readonly property int textDisplay: 76
    readonly property int textTitle: 58
    readonly property int textHeading: 48
    readonly property int textBody: 40
    readonly property int textLabel: 34
    readonly property int textCaption: 28

    // Spacing and shapes.
    readonly property int space1: 12
    readonly property int space2: 24
    readonly property int space3: 36
    readonly property int space4: 48
    readonly property int space6: 72
    readonly property int radiusSmall: 16
    readonly property int radiusCard: 32
    readonly property int radiusPill: 60
    readonly property int buttonHeight: 132
    readonly property int barHeight: 150
}

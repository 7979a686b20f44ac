import QtQuick

Text {
    color: Style.ink
    font.family: Style.fontFamily
    font.pixelSize: Style.textBody
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideNone
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    // Every text a screen shows is read out; titles set the role to Heading.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}

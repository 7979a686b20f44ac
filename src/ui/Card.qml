import QtQuick

// A soft white card; the shadow is a blurred-looking offset layer, cheap on every backend.
Item {
    id: card
    default property alias content: body.data
    property alias color: body.color
    property int radius: Style.radiusCard

    Rectangle {
        anchors.fill: body
        anchors.topMargin: 6
        anchors.bottomMargin: -10
        radius: card.radius + 4
        color: Style.shadow
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: card.radius
        color: Style.surface
        border.color: Style.divider
        border.width: 2
    }
}

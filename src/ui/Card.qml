import QtQuick

// A soft white card; the shadow is a blurred-looking offset layer, cheap on every backend.
Item {
    default property alias content: body.data
    property alias color: body.color
    property int radius: Style.radiusCard

    Rectangle {
        anchors.fill: body
        anchors.topMargin: 6
        anchors.bottomMargin: -10
        radius: parent.radius + 4
        color: Style.shadow
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: parent.radius
        color: Style.surface
        border.color: Style.divider
        border.width: 2
    }
}

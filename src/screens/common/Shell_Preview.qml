import QtQuick
import Schoolgems.Ui

// Stands first until the splash screen exists: the shell with sample content.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        PreviewVariant { objectName: "Canvas_9_16"; tall: true }
        PreviewVariant { objectName: "Canvas_3_4"; tall: false; visible: false }
        Top_meun { title: "School Gems  學校寶石" }
    }
}

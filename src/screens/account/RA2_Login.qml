import QtQuick
import Schoolgems.Ui

// The login screen in its two shapes; the script shows the one that fits the screen.
Item {
    Rectangle {
        objectName: "Background"
        color: Style.page
        Rect.anchorMin: Qt.point(0, 0)
        Rect.anchorMax: Qt.point(1, 1)
        Rect.sizeDelta: Qt.point(0, 0)

        Login_Variant {
            objectName: "Canvas_9_16"
            tall: true
            onLogin: Script.object.loginOnClick()
            onElearn: Script.object.Elearn_btn()
            onKeepToggled: Script.object.Keeplogin()
        }
        Login_Variant {
            objectName: "Canvas_3_4"
            tall: false
            visible: false
            onLogin: Script.object.loginOnClick()
            onElearn: Script.object.Elearn_btn()
            onKeepToggled: Script.object.Keeplogin()
        }
    }
}

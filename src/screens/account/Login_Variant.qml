import QtQuick
import Schoolgems.Ui
import Schoolgems.Screens.common

// One layout variant of the login screen: the school's banner, then the sign-in card.
Item {
    id: variant
    property bool tall: true
    // The deployment's school; these are the demo school's, shown when the settings name none.
    property string schoolEn: "Gems Demo School"
    property string schoolTc: "寶石示範學校"
    signal login()
    signal elearn()
    signal keepToggled()
    Rect.anchorMin: Qt.point(0, 0)
    Rect.anchorMax: Qt.point(1, 1)
    Rect.sizeDelta: Qt.point(0, 0)

    Rectangle {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: variant.tall ? parent.height * 0.36 : parent.height * 0.24
        color: Style.primary
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 8
            color: Style.accent
        }
        Login_Crest {
            id: crest
            width: variant.tall ? 260 : 200
            height: width
            anchors.horizontalCenter: variant.tall ? parent.horizontalCenter : undefined
            anchors.left: variant.tall ? undefined : parent.left
            anchors.leftMargin: Style.space6
            anchors.verticalCenter: variant.tall ? undefined : parent.verticalCenter
            anchors.top: variant.tall ? parent.top : undefined
            anchors.topMargin: parent.height * 0.2
        }
        Column {
            anchors.left: variant.tall ? parent.left : crest.right
            anchors.leftMargin: variant.tall ? Style.space4 : Style.space4
            anchors.right: parent.right
            anchors.rightMargin: Style.space4
            anchors.top: variant.tall ? crest.bottom : undefined
            anchors.topMargin: Style.space3
            anchors.verticalCenter: variant.tall ? undefined : parent.verticalCenter
            spacing: Style.space1
            SgText {
                objectName: "School_Text"
                width: parent.width
                horizontalAlignment: variant.tall ? Text.AlignHCenter : Text.AlignLeft
                text: variant.schoolEn
                color: Style.inkOnPrimary
                font.pixelSize: Style.textTitle
                font.weight: Font.Bold
            }
            SgText {
                width: parent.width
                horizontalAlignment: variant.tall ? Text.AlignHCenter : Text.AlignLeft
                text: variant.schoolTc + "  ·  School Gems"
                color: Style.accentOnPrimary
                font.pixelSize: Style.textLabel
                font.weight: Font.DemiBold
            }
        }
    }

    Card {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: banner.bottom
        anchors.topMargin: variant.tall ? -Style.space6 : -Style.space3
        width: parent.width - 2 * (variant.tall ? Style.space4 : Style.space6 * 2)
        height: form.implicitHeight + 2 * Style.space4

        Column {
            id: form
            anchors.fill: parent
            anchors.margins: Style.space4
            spacing: variant.tall ? Style.space3 : Style.space2

            SgText {
                text: "Sign in  登入"
                font.pixelSize: Style.textHeading
                font.weight: Font.Bold
            }
            Login_Field {
                objectName: "Username_InputField"
                width: parent.width
                label: "Account  帳號"
                placeholder: "Your login"
            }
            Login_Field {
                objectName: "Password_InputField"
                width: parent.width
                label: "Password  密碼"
                placeholder: "Your password"
                secret: true
            }
            Login_Toggle {
                objectName: "Keeploin_Toggle"
                width: parent.width
                label: "Remember me  記住我"
                onToggled: variant.keepToggled()
            }
            SgButton {
                objectName: "login_Button"
                width: parent.width
                text: "Log in  登入"
                onClicked: variant.login()
            }
            SgButton {
                objectName: "Elearn_btn"
                width: parent.width
                kind: "quiet"
                text: "E-learning  電子學習"
                onClicked: variant.elearn()
            }
        }
    }

    SgText {
        objectName: "Version"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Style.space4
        text: "Version : "
        color: Style.inkMuted
        font.pixelSize: Style.textCaption
    }
}

import QtQuick
import Schoolgems.Ui

// The grade and class filter with the button that sends it.
Item {
    id: bar
    signal filter()
    signal gradeValue(int v)
    signal classValue(int v)
    height: 84
    z: grades.open || classes.open ? 10 : 0

    Ranking_Dropdown {
        id: grades
        objectName: "Grades_Dropdown"
        anchors.left: parent.left
        width: (parent.width - button.width - 2 * Style.space1) / 2
        height: parent.height
        label: "Grade 年級"
        caption: "Grade 年級"
        options: ["All 全部"]
        onValueChanged: bar.gradeValue(value)
        onOpenChanged: if (open) classes.open = false
    }
    Ranking_Dropdown {
        id: classes
        objectName: "Class_Dropdown"
        anchors.left: grades.right
        anchors.leftMargin: Style.space1
        width: grades.width
        height: parent.height
        label: "Class 班別"
        caption: "Class 班別"
        options: ["All 全部"]
        onValueChanged: bar.classValue(value)
        onOpenChanged: if (open) grades.open = false
    }
    SgButton {
        id: button
        objectName: "Fliter_btn"
        anchors.right: parent.right
        width: 230
        height: parent.height
        text: "Filter 篩選"
        Accessible.role: Accessible.Button
        Accessible.name: "Filter 篩選"
        onClicked: { grades.open = false; classes.open = false; bar.filter() }
    }
}

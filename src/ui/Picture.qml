import QtQuick
import Schoolgems.Ui

// A picture from the app's resources; drawn at its on-canvas size so vectors stay sharp.
Image {
    property string picture: ""
    source: picture === "" ? "" : Pictures.source(picture)
    fillMode: Image.PreserveAspectFit
    sourceSize: Qt.size(Math.max(1, width * 2), Math.max(1, height * 2))
    smooth: true
    mipmap: true
    asynchronous: false
}

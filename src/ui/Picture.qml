import QtQuick
import Schoolgems.Ui

// A picture from the app's resources, drawn at the pixel size it takes on screen so vectors
// stay sharp; nothing is drawn before the layout has given it a size. One built with a screen
// or a template is drawn when that build is done: the sizes its layout passes through on the
// way would each draw it again.
Image {
    id: image
    property string picture: ""
    property bool settled: Pictures.settledAtBirth(image)
    source: !settled || picture === "" || width <= 0 || height <= 0 ? "" : Pictures.source(picture)
    fillMode: Image.PreserveAspectFit
    sourceSize.width: Pictures.pixelSize(width)
    sourceSize.height: Pictures.pixelSize(height)
    smooth: true
    mipmap: true
    asynchronous: false
}

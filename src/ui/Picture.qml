import QtQuick
import Schoolgems.Ui

// A picture from the app's resources, drawn at the pixel size it takes on screen so vectors
// stay sharp; nothing is drawn before the layout has given it a size. It is drawn once the
// screen being built has settled: every size a layout passes through on the way would draw it
// again, at another size each time.
Image {
    id: image
    property string picture: ""
    // What the picture shows at its present size, drawn or not yet.
    readonly property url laidOutSource: picture === "" || width <= 0 || height <= 0 ? "" : Pictures.source(picture)
    property bool settled: false
    source: settled ? laidOutSource : ""
    fillMode: Image.PreserveAspectFit
    sourceSize.width: Pictures.pixelSize(width)
    sourceSize.height: Pictures.pixelSize(height)
    smooth: true
    mipmap: true
    asynchronous: false
    Component.onCompleted: Pictures.settleLater(image)
}

import QtQuick

// A scroll view over one content element (a list container anchored to the top), whose
// height is the one the script sets. Put the content inside; the rest is for the view.
Flickable {
    id: view
    property Item content: contentItem.children.length > 0 ? contentItem.children[0] : null
    clip: true
    contentWidth: width
    contentHeight: content ? content.height : 0
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    // A list that shrinks takes the view back within its rows.
    onContentHeightChanged: returnToBounds()
}

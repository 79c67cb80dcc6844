import QtQuick
import QtQuick.Controls
import KelvarDesk

// The round picture of a chat author: the app's icon for the agent, an initial for anyone else.
Rectangle {
    id: avatar
    property string authorId
    // What stands behind the avatar, painted over the picture's corners to make it round.
    property color backdrop: Theme.background

    width: 32
    height: 32
    radius: width / 2
    color: authorId === "me" ? Theme.primaryContainer : Theme.secondaryContainer

    Label {
        anchors.centerIn: parent
        visible: avatar.authorId !== "assistant"
        text: avatar.authorId === "me" ? "M" : "?"
        color: avatar.authorId === "me" ? Theme.textOnPrimaryContainer : Theme.textOnSurface
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
    }
    Image {
        anchors.fill: parent
        visible: avatar.authorId === "assistant"
        source: visible ? "qrc:/assets/images/icon.jpg" : ""
        sourceSize: Qt.size(64, 64)
        fillMode: Image.PreserveAspectCrop
        smooth: true
    }
    PathIcon {
        anchors.fill: parent
        visible: avatar.authorId === "assistant"
        svgPath: "M0 0h24v24H0zM12 0a12 12 0 1 0 0 24a12 12 0 1 0 0-24z"
        color: avatar.backdrop
    }
}
